// The read path's own use.
const void *SampleArray::rawData() const
{
    return m_buffer->data();
}

const void *viewOf(const SampleArray &a)
{
    return a.rawData();
}
