#include <QtConcurrent> // flagged
#include <thread>

class Worker : public QThread {};
class Later : public Worker {};

// A comment naming std::thread and QThreadPool::start is no start.
void starts(QTimer *timer)
{
    QThread *thread = QThread::create([] {});
    thread->start();                             // flagged
    std::thread raw([] {});                      // flagged
    QThreadPool::globalInstance()->start([] {}); // flagged
    QThreadPool pool;
    pool.start([] {}); // flagged
    Later *later = new Later;
    later->start();           // flagged
    QtConcurrent::run([] {}); // flagged
    timer->start(100);
    const unsigned cores = std::thread::hardware_concurrency();
    std::this_thread::yield();
    const char *named = "std::thread";
}

struct Held {
    std::jthread m_thread; // flagged
};
