/*
 * Wraps one engine call per thread and turns its outcome, a result or a throw, into one flag, one
 * message and one shared result. The constructors only store their input, so public members such
 * as the logger can still be set before the thread starts. run() then works on those members,
 * catches what the engine throws, emits _triger and last marks the hand-off, so whatever it wrote
 * comes before that mark.
 */
#include "widget/divizadeduvovur/toolboxwindow_workers.h"

#include "lib/parallel/handoff.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/divizadeduvovur/toolboxwindow.h"
#include "widget/orvdatawidget/channelprocessing.h"

#include <iostream>
#include <stdexcept>

namespace orvane::toolboxwindow {

namespace {

// An exception with an empty text, such as std::runtime_error(""), gives "failed", so a failure
// does not reach the receiver without words.
QString errorText(const std::exception &e)
{
    return *e.what() ? QString::fromUtf8(e.what()) : QStringLiteral("failed");
}

} // namespace

WorkerExtraction::WorkerExtraction(ValueDict parm, SampleArray data)
    : QThread(nullptr), parm(std::move(parm)), data(std::move(data)), logger(&lcToolboxWindow)
{
}

void WorkerExtraction::updateprogress(int index)
{
    // Relaxed order is enough because the number stands alone: no other data is read on the
    // strength of it.
    m_progress.store(index, std::memory_order_relaxed);
    emit _progress(index);
}

void WorkerExtraction::run()
{
    std::shared_ptr<OrvTbModel> result;
    QString msg;
    bool flag = false;
    try {
        result = gui::ChannelProcessing::extractionWorkbook(
            parm, data, [this](int index) { updateprogress(index); },
            removed ? &*removed : nullptr);
        msg = QStringLiteral("Success");
        flag = true;
    } catch (const std::exception &e) {
        result.reset();
        msg = errorText(e);
        qCCritical(logger, "%s", qPrintable(msg));
        std::cout << msg.toStdString() << std::endl;
    } catch (...) {
        result.reset();
        msg = QStringLiteral("unknown error");
        qCCritical(logger, "%s", qPrintable(msg));
    }
    emit _triger(flag, msg, result);
    parallel::handOffSent(this);
}

WorkerCutsignal::WorkerCutsignal(ValueDict &parmZip, SampleArray data, bool savesignal)
    : QThread(nullptr), path(parmZip.at("path")), initialTime(parmZip.at("initialTime")),
      data(std::move(data)), stepThrehold(parmZip.at("stepThrehold")),
      baseLine(parmZip.at("baseLine")), fluctuation(parmZip.at("fluctuation")),
      fs(parmZip.at("fs")), is_up(parmZip.at("is_up")), savesignal(savesignal),
      logger(&lcToolboxWindow)
{
    // The caller's record sees the rate too: the preprocessing runs at the trace's rate.
    Value &prepare = parmZip.at("prepareParm");
    if (!prepare.isDict())
        throw std::invalid_argument("the cut's 'prepareParm' is no dictionary");
    // The rate must be set before the copy below, which is what the engine's preprocessing is
    // built from.
    prepare.dict().set("fs", fs);
    prepareparm = prepare.dict();
}

void WorkerCutsignal::run()
{
    std::shared_ptr<const stepfitting::CutResult> result;
    QString msg;
    bool flag = false;
    try {
        // Checked inside the try, so a wrong type ends as a failed _triger and not as an exception
        // leaving the thread.
        if (!path.isText())
            throw std::invalid_argument("the cut's 'path' is no text");
        if (!fs.isInt())
            throw std::invalid_argument("the cut's 'fs' is no integer");
        samples = data.toDoubles();
        result = std::make_shared<const stepfitting::CutResult>(stepfitting::cutsignal(
            path.text(), initialTime.toDouble(), samples, stepThrehold.toDouble(),
            baseLine.toDouble(), fluctuation.toDouble(), fs.toInt(), is_up.toBool(),
            stepfitting::PrepareParm::fromDict(prepareparm), savesignal));
        msg = QStringLiteral("Success");
        flag = true;
    } catch (const std::exception &e) {
        // Keeps the exception itself, since msg holds its text but loses its type.
        failure = std::current_exception();
        msg = errorText(e);
        std::cout << msg.toStdString() << std::endl;
        qCCritical(logger, "%s", qPrintable(msg));
        result.reset();
    } catch (...) {
        failure = std::current_exception();
        msg = QStringLiteral("unknown error");
        qCCritical(logger, "%s", qPrintable(msg));
        result.reset();
    }
    emit _triger(flag, result, msg);
    parallel::handOffSent(this);
}

} // namespace orvane::toolboxwindow
