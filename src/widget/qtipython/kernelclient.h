#pragma once

#include "lib/value/value.h"
#include "widget/qtipython/kernelmanager.h"
#include "widget/qtipython/kernelmessage.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <deque>
#include <memory>
#include <mutex>

namespace zmq {
class context_t;
class socket_t;
} // namespace zmq

namespace orvane::console {

enum class Channel { Shell, IOPub, Stdin, Control };

class ChannelThread;

// The frontend's side of one kernel connection: a shell, control and stdin DEALER socket
// with one routing identity and an iopub SUB socket, served by one I/O thread. Requests are
// queued from the thread that owns the client; every message that arrives is checked against
// the session key and delivered as messageReceived on that thread.
class KernelClient : public QObject {
    Q_OBJECT
public:
    KernelClient(const ConnectionInfo &info, QObject *parent = nullptr);
    ~KernelClient() override;

    void start_channels();
    void stop_channels();
    bool channelsRunning() const { return m_thread != nullptr; }

    // Each request returns the msg_id its replies name as their parent.
    std::string execute(const std::string &code, bool silent = false, bool storeHistory = true,
                        bool allowStdin = true);
    std::string complete(const std::string &code, int cursorPos);
    std::string inspect(const std::string &code, int cursorPos, int detailLevel = 0);
    std::string isComplete(const std::string &code);
    std::string kernelInfo(Channel channel = Channel::Shell);
    std::string shutdown(bool restart = false);
    void inputReply(const std::string &value, const Value &parentHeader);
    std::string send(Channel channel, KernelMessage message);

    const MessageSession &session() const { return *m_session; }

    // True once an iopub message has arrived since the channels started (or since probe()).
    // A SUB socket receives only what is published after its subscription reached the
    // kernel, so nothing should be executed before: output would be lost.
    bool isReady() const { return m_ready; }
    // Sends kernel_info requests every 100 ms until the kernel's status is heard on iopub,
    // then emits ready(). They go on the control channel, which the kernel answers beside a
    // running cell, so start-up code already queued on the shell does not hold them up.
    // start_channels() calls it; call it again after a kernel restart.
    void probe();

    // KernelManager calls these for the clients it made. A kernel process is about to start:
    // what was sent so far was for the one before, and this one has not been heard.
    void resetForNewKernel();
    // The kernel, never heard, was started again on other ports (same key): the channels
    // connect there and what was sent since it started goes again, as it reached no kernel.
    void reconnect(const ConnectionInfo &info);

signals:
    void ready();
    void messageReceived(orvane::console::Channel channel,
                         const orvane::console::KernelMessage &message);

private:
    friend class ChannelThread;
    std::string post(Channel channel, KernelMessage message, bool keep);
    void enqueue(Channel channel, std::vector<std::string> frames);
    std::string sendProbe();

    ConnectionInfo m_info;
    std::unique_ptr<MessageSession> m_session;
    std::unique_ptr<zmq::context_t> m_context;
    std::unique_ptr<zmq::socket_t> m_wake; // this thread's end of the I/O thread's wake pair
    std::mutex m_queueMutex;
    std::deque<std::pair<Channel, std::vector<std::string>>> m_queue;
    ChannelThread *m_thread = nullptr;
    std::string m_wakeAddress;
    QTimer *m_probe = nullptr;
    std::vector<std::string> m_probeIds;
    bool m_ready = false;
    // What was sent, in order, while the kernel had not been heard (probes left out).
    std::vector<std::pair<Channel, std::vector<std::string>>> m_unheard;
};

} // namespace orvane::console

Q_DECLARE_METATYPE(orvane::console::Channel)
