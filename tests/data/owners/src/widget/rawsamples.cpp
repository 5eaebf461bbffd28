// Samples taken around the checked read, and what only shares a name with it.
const void *taken(const SampleArray &a, SampleArray &b)
{
    // a.rawData() named in a comment is no use
    void *w = b.mutableRawData();
    (void)w;
    return a.rawData(); // flagged
}

const void *alsoTaken(const SampleArray *a)
{
    return a->rawData(); // flagged
}
