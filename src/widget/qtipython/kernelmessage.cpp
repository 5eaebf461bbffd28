/*
 * Turns messages into signed wire frames and back. request fills in a header and serialize writes
 * the four JSON parts and signs them; parse goes the other way and checks the signature before it
 * decodes anything. The key and session id are set at construction and the methods are const, so
 * one session serves many messages. An answer is matched to its request by comparing parentId with
 * the request's msgId.
 */
#include "widget/qtipython/kernelmessage.h"

#include "lib/value/json.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <stdexcept>

namespace orvane::console {

namespace {

const std::string kDelimiter = "<IDS|MSG>";

// Gives "" for a value that is no dict, a missing key and a value that is not text, so the
// accessors below need no checks of their own.
std::string textField(const Value &dict, const char *key)
{
    if (!dict.isDict())
        return {};
    const Value *v = dict.dict().find(key);
    return v && v->isText() ? v->text() : std::string();
}

// Equal length and bytes, in time that does not depend on where they first differ.
bool sameDigest(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Differences are gathered without leaving the loop: 'a' against 'b' sets the bits 0x03, and
    // no later byte can clear them.
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::string KernelMessage::msgType() const
{
    return textField(header, "msg_type");
}
std::string KernelMessage::msgId() const
{
    return textField(header, "msg_id");
}
std::string KernelMessage::parentId() const
{
    return textField(parent, "msg_id");
}

std::string newMessageId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex().toStdString();
}

// The session id is drawn once and goes into every request's header, while msg_id is new for each.
MessageSession::MessageSession(QByteArray key) : m_key(std::move(key)), m_session(newMessageId()) {}

KernelMessage MessageSession::request(const std::string &msgType, Value content,
                                      const Value &parent) const
{
    KernelMessage m;
    ValueDict header;
    header.set("msg_id", newMessageId());
    header.set("session", m_session);
    header.set("username", std::string("orvane"));
    header.set("date", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString());
    header.set("msg_type", msgType);
    header.set("version", std::string("5.3"));
    m.header = Value(std::move(header));
    // The default parent is no dict and becomes {}, since the protocol wants an object in this
    // place; content is treated alike.
    m.parent = parent.isDict() ? parent : Value(ValueDict());
    m.metadata = Value(ValueDict());
    m.content = content.isDict() ? std::move(content) : Value(ValueDict());
    return m;
}

std::string MessageSession::sign(const std::string &header, const std::string &parent,
                                 const std::string &metadata, const std::string &content) const
{
    // The signature frame is still sent, empty, so the parts after it keep their places.
    if (m_key.isEmpty())
        return {};
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, m_key);
    // The order is part of the signature: both ends must feed the same bytes as header, parent,
    // metadata, content.
    for (const std::string *part : {&header, &parent, &metadata, &content})
        mac.addData(part->data(), static_cast<qsizetype>(part->size()));
    return mac.result().toHex().toStdString();
}

std::vector<std::string> MessageSession::serialize(const KernelMessage &message) const
{
    JsonWriteOptions compact;
    compact.ensureAscii = false;
    // Each part is written to text once, and that text is both signed and sent; a second writing
    // that differed by one byte would not match the signature.
    std::string header = toJson(message.header, compact);
    std::string parent = toJson(message.parent, compact);
    std::string metadata = toJson(message.metadata, compact);
    std::string content = toJson(message.content, compact);
    std::vector<std::string> frames = message.identities;
    frames.push_back(kDelimiter);
    // Signed before the moves below empty the four strings.
    frames.push_back(sign(header, parent, metadata, content));
    frames.push_back(std::move(header));
    frames.push_back(std::move(parent));
    frames.push_back(std::move(metadata));
    frames.push_back(std::move(content));
    for (const std::string &b : message.buffers)
        frames.push_back(b);
    return frames;
}

KernelMessage MessageSession::parse(const std::vector<std::string> &frames) const
{
    // Frames before the delimiter are identities. With one of them delim is 1, the signature is
    // frame 2, the JSON parts are frames 3 to 6 and buffers start at 7.
    size_t delim = 0;
    while (delim < frames.size() && frames[delim] != kDelimiter)
        ++delim;
    if (delim == frames.size())
        throw std::runtime_error("kernel message without the <IDS|MSG> delimiter");
    // Six counts the delimiter, the signature and the four JSON parts; the indexing below relies
    // on it.
    if (frames.size() < delim + 6)
        throw std::runtime_error("kernel message with " +
                                 std::to_string(frames.size() - delim - 1) +
                                 " parts after the delimiter; 5 expected");
    const std::string &signature = frames[delim + 1];
    // Checked on the bytes as received, before fromJson sees them. With an empty key the check is
    // left out.
    if (!m_key.isEmpty() && !sameDigest(signature, sign(frames[delim + 2], frames[delim + 3],
                                                        frames[delim + 4], frames[delim + 5])))
        throw std::runtime_error("kernel message with a wrong signature");
    KernelMessage m;
    m.identities.assign(frames.begin(), frames.begin() + static_cast<ptrdiff_t>(delim));
    try {
        m.header = fromJson(frames[delim + 2]);
        m.parent = fromJson(frames[delim + 3]);
        m.metadata = fromJson(frames[delim + 4]);
        m.content = fromJson(frames[delim + 5]);
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("kernel message with unreadable JSON: ") + e.what());
    }
    // Parent and metadata may be something other than objects; parentId() then gives "".
    if (!m.header.isDict() || !m.content.isDict())
        throw std::runtime_error("kernel message whose header or content is not an object");
    // The range is empty when nothing follows the content.
    m.buffers.assign(frames.begin() + static_cast<ptrdiff_t>(delim) + 6, frames.end());
    return m;
}

} // namespace orvane::console
