#pragma once

#include "platform/report/reportengine.h"

// The progress of one report run as the engine drives it: a bar with a range and a value, a way
// to let pending window events run (so that a Cancel button can act), and the cancel flag that
// such a button sets. The windows supply a dialog behind it; tests supply a scripted one.
class ReportProgress
{
public:
    virtual ~ReportProgress() = default;

    virtual void show() { }
    virtual void close() { }
    virtual void setRange(int minimum, int maximum) = 0;
    virtual int maximum() const = 0;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    // Lets pending window events run.
    virtual void processEvents() { }
    virtual bool cancelled() const = 0;
    virtual void clearCancel() = 0;

    // One unit of work done: the value grows by 1 while below the maximum, window events run,
    // and the answer is whether the user has cancelled meanwhile.
    bool step()
    {
        if (value() < maximum())
            setValue(value() + 1);
        processEvents();
        return cancelled();
    }
};

// A progress that shows nothing and is never cancelled, for runs without a window.
class SilentProgress : public ReportProgress
{
public:
    void setRange(int minimum, int maximum) override
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    int maximum() const override { return m_maximum; }
    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }
    bool cancelled() const override { return false; }
    void clearCancel() override { }

private:
    int m_minimum = 0;
    int m_maximum = 1;
    int m_value = 0;
};

// A print's progress shown on a report run's progress while it lives (rpt::PrintProgressScope): it
// shows at the print's first word, its bar counts the pages (and runs to and fro while the last
// pages are still being laid out), and it closes when this ends; its Cancel stops the print.
class PrintProgressShown
{
public:
    explicit PrintProgressShown(ReportProgress& progress)
        : m_progress(progress)
        , m_scope([this](int printed, int total) { return tell(printed, total); })
    {
    }
    ~PrintProgressShown()
    {
        if (m_shown)
            m_progress.close();
    }
    PrintProgressShown(const PrintProgressShown&) = delete;
    PrintProgressShown& operator=(const PrintProgressShown&) = delete;

private:
    bool tell(int printed, int total)
    {
        if (!m_shown) {
            m_shown = true;
            m_progress.clearCancel();
            m_progress.setRange(0, total);
            m_progress.show();
        } else if (m_progress.maximum() != total) {
            m_progress.setRange(0, total);
        }
        m_progress.setValue(printed);
        m_progress.processEvents();
        return !m_progress.cancelled();
    }

    ReportProgress& m_progress;
    bool m_shown = false;
    rpt::PrintProgressScope m_scope;
};
