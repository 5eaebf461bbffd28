/*
 * Carries requests to a Jupyter kernel over ZeroMQ and brings its messages back as Qt signals. The
 * owning thread serializes a request, puts its frames in m_queue and writes a note to the wake
 * pair; the channel thread wakes, swaps the queue out and sends, while incoming frames are parsed
 * there and cross back through a queued connection. m_queueMutex guards the queue. start_channels
 * has to succeed before anything is sent, and it begins the probes, whose first status heard on
 * iopub makes the client ready. Until then, sent requests are also kept in m_unheard for
 * reconnect.
 */
#include "widget/qtipython/kernelclient.h"

#include "utils/orvbase/busywork.h"
#include "widget/basewidget/asker.h"

#include <QLoggingCategory>

#include <zmq.hpp>
#include <zmq_addon.hpp>

#include <algorithm>
#include <atomic>
#include <semaphore>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcClient, "orvane.widget.qtipython.kernelclient")

namespace orvane::console {

// Owns the four sockets and polls them with the wake pair; nothing else touches them.
class ChannelThread : public QThread {
    Q_OBJECT
public:
    explicit ChannelThread(KernelClient *client) : m_client(client) {}
    std::binary_semaphore ready{0};
    // Why the sockets could not be set up; read once `ready` is released.
    std::string setupError;

signals:
    void arrived(orvane::console::Channel channel, const orvane::console::KernelMessage &message);

protected:
    void run() override;

private:
    void serve();
    KernelClient *m_client;
    // Set just before serve releases ready. It tells run whether start_channels still waits, and
    // keeps setupError from being written once the other thread may read it.
    bool m_announced = false;
};

namespace {

void sendFrames(zmq::socket_t &socket, const std::vector<std::string> &frames)
{
    for (size_t i = 0; i < frames.size(); ++i)
        socket.send(zmq::buffer(frames[i]),
                    i + 1 < frames.size() ? zmq::send_flags::sndmore : zmq::send_flags::none);
}

// Does not block: with no message waiting the result is empty, which ends the drain loop in serve.
std::vector<std::string> receiveFrames(zmq::socket_t &socket)
{
    std::vector<zmq::message_t> parts;
    (void)zmq::recv_multipart(socket, std::back_inserter(parts), zmq::recv_flags::dontwait);
    std::vector<std::string> frames;
    frames.reserve(parts.size());
    for (auto &p : parts)
        frames.emplace_back(static_cast<const char *>(p.data()), p.size());
    return frames;
}

} // namespace

void ChannelThread::run()
{
    // Nothing may leave the thread: a socket that cannot be set up is told to the waiting
    // start, and a failure later ends the channels with a log line.
    std::string error;
    try {
        serve();
        return;
    } catch (const std::exception &e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    qCWarning(lcClient) << "the kernel's channels failed:" << error.c_str();
    if (!m_announced) {
        setupError = error.empty() ? std::string("unknown error") : error;
        ready.release();
    }
}

void ChannelThread::serve()
{
    const ConnectionInfo &info = m_client->m_info;
    zmq::context_t &context = *m_client->m_context;
    const std::string identity = m_client->m_session->session();
    auto dealer = [&](int port) {
        zmq::socket_t s(context, zmq::socket_type::dealer);
        // With no linger, closing a socket drops what it has not sent yet, so ending the context
        // does not wait for a kernel that is gone.
        s.set(zmq::sockopt::linger, 0);
        // Shell and stdin share one identity: the kernel sends input requests to the
        // identity that sent the execute request.
        s.set(zmq::sockopt::routing_id, identity);
        s.connect(info.endpoint(port).toStdString());
        return s;
    };
    zmq::socket_t shell = dealer(info.shellPort);
    zmq::socket_t control = dealer(info.controlPort);
    zmq::socket_t stdinSocket = dealer(info.stdinPort);
    zmq::socket_t iopub(context, zmq::socket_type::sub);
    iopub.set(zmq::sockopt::linger, 0);
    iopub.set(zmq::sockopt::subscribe, "");
    iopub.connect(info.endpoint(info.iopubPort).toStdString());
    zmq::socket_t wake(context, zmq::socket_type::pair);
    wake.set(zmq::sockopt::linger, 0);
    wake.bind(m_client->m_wakeAddress);
    m_announced = true;
    ready.release();

    // Indexed by the value of Channel, so both arrays follow the enum's order. The poll list has
    // the wake socket in front, which shifts it by one: Control is 3 here and items[4] below.
    zmq::socket_t *byChannel[] = {&shell, &iopub, &stdinSocket, &control};
    const Channel channels[] = {Channel::Shell, Channel::IOPub, Channel::Stdin, Channel::Control};
    for (;;) {
        zmq::pollitem_t items[] = {
            {static_cast<void *>(wake), 0, ZMQ_POLLIN, 0},
            {static_cast<void *>(shell), 0, ZMQ_POLLIN, 0},
            {static_cast<void *>(iopub), 0, ZMQ_POLLIN, 0},
            {static_cast<void *>(stdinSocket), 0, ZMQ_POLLIN, 0},
            {static_cast<void *>(control), 0, ZMQ_POLLIN, 0},
        };
        try {
            zmq::poll(items, 5, std::chrono::milliseconds(-1));
        } catch (const zmq::error_t &e) {
            if (e.num() == EINTR)
                continue;
            qCWarning(lcClient) << "polling the kernel's sockets failed:" << e.what();
            return;
        }
        if (items[0].revents & ZMQ_POLLIN) {
            zmq::message_t note;
            (void)wake.recv(note, zmq::recv_flags::dontwait);
            // Notes arrive in the order they were written, so requests queued before the stop have
            // been handed to their sockets by now.
            if (note.to_string_view() == "q")
                return;
            // Swapping keeps the lock short: the sends below run without holding up enqueue. Two
            // requests may go out on the first note, and the second note then finds an empty
            // queue.
            std::deque<std::pair<Channel, std::vector<std::string>>> queue;
            {
                std::lock_guard lock(m_client->m_queueMutex);
                queue.swap(m_client->m_queue);
            }
            for (auto &[channel, frames] : queue)
                sendFrames(*byChannel[static_cast<int>(channel)], frames);
        }
        for (int i = 0; i < 4; ++i) {
            if (!(items[i + 1].revents & ZMQ_POLLIN))
                continue;
            // Drain everything that is there: poll reports a socket once per wake-up.
            for (;;) {
                std::vector<std::string> frames = receiveFrames(*byChannel[i]);
                if (frames.empty())
                    break;
                try {
                    emit arrived(channels[i], m_client->m_session->parse(frames));
                } catch (const std::exception &e) {
                    qCWarning(lcClient) << "dropped a kernel message:" << e.what();
                }
            }
        }
    }
}

KernelClient::KernelClient(const ConnectionInfo &info, QObject *parent)
    : QObject(parent), m_info(info), m_session(std::make_unique<MessageSession>(info.key)),
      m_context(std::make_unique<zmq::context_t>())
{
    // A queued connection stores copies of its arguments, for which Qt must know both types; the
    // static runs this once per process.
    static const int registered = [] {
        qRegisterMetaType<orvane::console::KernelMessage>();
        qRegisterMetaType<orvane::console::Channel>();
        return 0;
    }();
    (void)registered;
    m_probe = new QTimer(this);
    m_probe->setInterval(100);
    gui::connectGuarded(m_probe, &QTimer::timeout, this,
                        QT_TRANSLATE_NOOP("Barrier", "Console start"),
                        [this] { m_probeIds.push_back(sendProbe()); });
    // Only the status of one of our own probes counts: after a restart, messages of the old
    // kernel may still be on their way.
    gui::connectGuarded(
        this, &KernelClient::messageReceived, this, QT_TRANSLATE_NOOP("Barrier", "Console start"),
        [this](Channel channel, const KernelMessage &m) {
            if (channel != Channel::IOPub || m_ready)
                return;
            // The ids of all probes since probe() are kept, as an early one may go unheard: if the
            // first went out before the subscription took hold, the status of the second still
            // matches.
            if (std::find(m_probeIds.begin(), m_probeIds.end(), m.parentId()) == m_probeIds.end())
                return;
            m_ready = true;
            m_probeIds.clear();
            m_unheard.clear();
            m_probe->stop();
            emit ready();
        });
}

void KernelClient::probe()
{
    m_ready = false;
    m_probeIds = {sendProbe()};
    m_probe->start();
}

// The probe timer is left as it is. Once the client was ready the timer is stopped, so probe() has
// to be called to listen for the new kernel.
void KernelClient::resetForNewKernel()
{
    m_ready = false;
    m_probeIds.clear();
    m_unheard.clear();
}

void KernelClient::reconnect(const ConnectionInfo &info)
{
    // The session was built with the old key and is not rebuilt, and the frames kept for resending
    // were serialized with it.
    if (info.key != m_info.key)
        throw std::runtime_error("the console's kernel changed its key");
    const bool running = channelsRunning();
    // Taken out before stop_channels, which clears the list.
    auto unheard = std::move(m_unheard);
    // The channel thread reads m_info: it ends first.
    stop_channels();
    m_info = info;
    if (!running)
        return;
    start_channels();
    // A copy stays behind in case the kernel moves again before it is heard. The frames go
    // straight to enqueue, so they keep their msg_ids and replies still match what callers hold.
    m_unheard = unheard;
    for (auto &[channel, frames] : unheard)
        enqueue(channel, std::move(frames));
}

KernelClient::~KernelClient()
{
    // The thread uses the context, session and queue through its client pointer, so it has to end
    // before these members are destroyed.
    stop_channels();
}

void KernelClient::start_channels()
{
    if (m_thread)
        return;
    // A name of its own each time: the one of channels stopped a moment ago may still be taken.
    m_wakeAddress = "inproc://orvane-kernel-client-" + newMessageId();
    m_thread = new ChannelThread(this);
    connect(m_thread, &ChannelThread::arrived, this, &KernelClient::messageReceived,
            Qt::QueuedConnection);
    // A thread the system could not make never says it is ready: waiting for it would hang.
    if (!startThread(m_thread)) {
        delete m_thread;
        m_thread = nullptr;
        throw std::runtime_error(threadStartFailed().toStdString());
    }
    m_thread->ready.acquire();
    if (!m_thread->setupError.empty()) {
        const std::string why = m_thread->setupError;
        // On failure ready is released from inside run, so the thread may still be finishing, and
        // a QThread must not be deleted while it runs.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        throw std::runtime_error(tr("The console could not connect to its kernel: %1")
                                     .arg(QString::fromStdString(why))
                                     .toStdString());
    }
    m_wake = std::make_unique<zmq::socket_t>(*m_context, zmq::socket_type::pair);
    m_wake->set(zmq::sockopt::linger, 0);
    m_wake->connect(m_wakeAddress);
    // Comes last because posting a probe needs both m_thread and m_wake.
    probe();
}

void KernelClient::stop_channels()
{
    if (!m_thread)
        return;
    {
        std::lock_guard lock(m_queueMutex);
        m_wake->send(zmq::str_buffer("q"), zmq::send_flags::none);
    }
    m_thread->wait();
    // A probe fired after the thread is gone would throw in post.
    m_probe->stop();
    m_ready = false;
    delete m_thread;
    m_thread = nullptr;
    m_wake.reset();
    m_queue.clear();
    m_unheard.clear();
}

std::string KernelClient::send(Channel channel, KernelMessage message)
{
    return post(channel, std::move(message), !m_ready);
}

std::string KernelClient::sendProbe()
{
    return post(Channel::Control, m_session->request("kernel_info_request", Value(ValueDict())),
                false);
}

std::string KernelClient::post(Channel channel, KernelMessage message, bool keep)
{
    if (!m_thread)
        throw std::runtime_error("the console is not connected to its kernel");
    std::string id = message.msgId();
    std::vector<std::string> frames = m_session->serialize(message);
    if (keep)
        m_unheard.emplace_back(channel, frames);
    enqueue(channel, std::move(frames));
    return id;
}

// The lock also covers the note, since a ZeroMQ socket must not be used by two threads at once.
// The request is queued first, so the thread finds it when the note wakes it.
void KernelClient::enqueue(Channel channel, std::vector<std::string> frames)
{
    std::lock_guard lock(m_queueMutex);
    m_queue.emplace_back(channel, std::move(frames));
    m_wake->send(zmq::str_buffer("s"), zmq::send_flags::none);
}

// silent overrules storeHistory: execute(code, true, true) sends store_history false, and
// stop_on_error false as well, so a failing silent request does not abort the ones queued behind
// it.
std::string KernelClient::execute(const std::string &code, bool silent, bool storeHistory,
                                  bool allowStdin)
{
    ValueDict c;
    c.set("code", code);
    c.set("silent", silent);
    c.set("store_history", storeHistory && !silent);
    c.set("user_expressions", ValueDict());
    c.set("allow_stdin", allowStdin);
    c.set("stop_on_error", !silent);
    return send(Channel::Shell, m_session->request("execute_request", Value(std::move(c))));
}

std::string KernelClient::complete(const std::string &code, int cursorPos)
{
    ValueDict c;
    c.set("code", code);
    c.set("cursor_pos", cursorPos);
    return send(Channel::Shell, m_session->request("complete_request", Value(std::move(c))));
}

std::string KernelClient::inspect(const std::string &code, int cursorPos, int detailLevel)
{
    ValueDict c;
    c.set("code", code);
    c.set("cursor_pos", cursorPos);
    c.set("detail_level", detailLevel);
    return send(Channel::Shell, m_session->request("inspect_request", Value(std::move(c))));
}

std::string KernelClient::isComplete(const std::string &code)
{
    ValueDict c;
    c.set("code", code);
    return send(Channel::Shell, m_session->request("is_complete_request", Value(std::move(c))));
}

// Unlike a probe, this request is kept while the kernel is unheard, and its id is not among
// m_probeIds, so its status does not make the client ready.
std::string KernelClient::kernelInfo(Channel channel)
{
    return send(channel, m_session->request("kernel_info_request", Value(ValueDict())));
}

std::string KernelClient::shutdown(bool restart)
{
    ValueDict c;
    c.set("restart", restart);
    return send(Channel::Control, m_session->request("shutdown_request", Value(std::move(c))));
}

// The given parent header ties the answer to the request that asked for input.
void KernelClient::inputReply(const std::string &value, const Value &parentHeader)
{
    ValueDict c;
    c.set("value", value);
    send(Channel::Stdin, m_session->request("input_reply", Value(std::move(c)), parentHeader));
}

} // namespace orvane::console

#include "kernelclient.moc"
