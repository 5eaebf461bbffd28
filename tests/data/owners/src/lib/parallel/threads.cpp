#include <QThreadPool>
#include <thread>

// The one place threads start: nothing here is reported.
void start(QThread *thread, QThreadPool *pool)
{
    std::thread([] {}).detach();
    thread->start();
    pool->start([] {});
}
