#include "lib/parallel/queuedcall.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace {

struct App {
    int argc = 1;
    char name[16] = "queuedcall_test";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

void serve()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Posted from a worker: the call runs on the receiver's thread once delivered; a call whose
// receiver was deleted first is dropped (its work would read what the receiver owned), and
// only its `dropped` runs, so that a waiter stops waiting.
TEST(QueuedCall, RunsOnDeliveryAndIsDroppedWithItsReceiver)
{
    App app;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "receiver kept" : "receiver deleted");
        auto *receiver = new QObject;
        bool ran = false, dropped = false;
        QThread *ranOn = nullptr;
        std::thread poster([&] {
            orvane::parallel::postQueued(
                receiver,
                [&] {
                    ran = true;
                    ranOn = QThread::currentThread();
                },
                [&] { dropped = true; });
        });
        poster.join();
        if (!keep)
            delete receiver;
        serve();
        EXPECT_EQ(ran, keep);
        EXPECT_EQ(dropped, !keep);
        if (keep) {
            EXPECT_EQ(ranOn, QThread::currentThread());
            delete receiver;
        }
    }
}
