#pragma once

#include "lib/value/value.h"

#include <QByteArray>
#include <QMetaType>

#include <string>
#include <vector>

namespace orvane::console {

// One message of the Jupyter messaging protocol (version 5.3): the four JSON parts as
// values, plus binary buffers and the routing identities that came before the delimiter.
struct KernelMessage {
    Value header; // msg_id, session, username, date, msg_type, version
    Value parent; // the header of the request this answers, or {}
    Value metadata;
    Value content;
    std::vector<std::string> buffers;
    std::vector<std::string> identities;

    std::string msgType() const;
    std::string msgId() const;
    std::string parentId() const; // msg_id of the parent header, or ""
};

// Builds, signs and checks messages of one client session. The key is the HMAC-SHA256 key
// of the connection file; an empty key signs nothing, as the protocol allows.
class MessageSession {
public:
    explicit MessageSession(QByteArray key);

    const std::string &session() const { return m_session; }
    // A new request of `msgType` with `content`; the header gets a fresh msg_id.
    KernelMessage request(const std::string &msgType, Value content,
                          const Value &parent = Value()) const;
    // The wire frames: identities, "<IDS|MSG>", signature, header, parent, metadata, content.
    std::vector<std::string> serialize(const KernelMessage &message) const;
    // Parses wire frames; throws std::runtime_error naming what is wrong, including a
    // signature that does not match (a message from anybody but the kernel is dropped).
    KernelMessage parse(const std::vector<std::string> &frames) const;

private:
    std::string sign(const std::string &header, const std::string &parent,
                     const std::string &metadata, const std::string &content) const;
    QByteArray m_key;
    std::string m_session;
};

// A fresh random identifier in the form Jupyter uses (32 hexadecimal digits).
std::string newMessageId();

} // namespace orvane::console

Q_DECLARE_METATYPE(orvane::console::KernelMessage)
