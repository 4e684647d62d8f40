// The configuration report's worker thread and the way it reaches its progress dialog. The
// runner owns the thread and outlives the dialog; the program's end stops the worker between
// pages and joins it. The dialog channel is a guarded target: while a dialog is attached the
// worker's messages are posted to it and its questions wait for the dialog's answer; once the
// dialog is gone posts are dropped and the overwrite question answers No.
#pragma once

#include "zorm/hwres/report/report_dialog_link.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QObject;
struct ReportWorkerJob;

class ReportDialogChannel : public ReportDialogLink {
public:
    // User-interface thread: the dialog that receives the messages, and how it is hidden and
    // shown again.
    void Attach(QObject* dialog, std::function<void(bool show)> show);
    // Later posts are dropped; a question waiting, and every later one, answers No.
    void Detach();
    // The path of the question being asked, for the dialog's handler.
    std::string QuestionPath() const;
    // The dialog's answer to the question being asked.
    void Answer(int result);
    // The text that tells where the report could not be written and why; empty when it was not
    // told a failure.
    std::string WriteFailure() const;

    // Worker thread.
    bool PostMessage(std::uint32_t message, std::uintptr_t wparam) override;
    int SendPathMessage(std::uint32_t message, const std::string& path) override;
    void ShowDialog(bool show) override;
    void TellWriteFailure(const std::string& path, const std::string& reason) override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    QObject* m_dialog = nullptr;
    std::function<void(bool)> m_show;
    bool m_asking = false;
    bool m_hasAnswer = false;
    int m_answer = 0;
    std::string m_path;
    std::string m_writeFailure;
};

class ReportRunner {
public:
    // On the user-interface thread, where the finished report is opened.
    ReportRunner();
    // Stops and joins the worker.
    ~ReportRunner();
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    // Runs the job on the worker thread after the one before it has ended. The job reaches its
    // dialog through `channel`; the report it writes is opened on the user-interface thread
    // through the shared help browser.
    void Start(ReportWorkerJob job, std::shared_ptr<ReportDialogChannel> channel);
    // The program's end: the worker stops between pages, its questions answer No, and it is
    // joined. What it has not yet opened is not opened.
    void Stop();
    // Waits for the worker to end by itself.
    void Join();
    bool IsRunning() const { return m_running.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::shared_ptr<ReportDialogChannel> m_channel;
    std::unique_ptr<QObject> m_opener;
};

// The program's runner.
ReportRunner& ProgramReportRunner();
