// What the report's tests share: a help browser that keeps the pages it is given, a watch that
// notes every message box shown and answers the overwrite question, and the program's data
// folders in a scratch folder of their own.
#pragma once

#include "support/widgets/help_browser.h"
#include "support/widgets/messageboxdlg.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

// The desktop's browser while it exists: the pages it was given, as local paths.
class RecordingBrowser : public HelpBrowser {
public:
    RecordingBrowser() : m_previous(SetHelpBrowser(this)) {}
    ~RecordingBrowser() override { SetHelpBrowser(m_previous); }
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;

    bool Open(const QUrl& page) override
    {
        pages.push_back(page.toLocalFile().toStdString());
        return !refuse;
    }

    std::vector<std::string> pages;
    // The browser does not take the pages it is given.
    bool refuse = false;

private:
    HelpBrowser* m_previous;
};

// Once started, every box shown is noted; the overwrite question is answered `answer`, any
// other box closed.
class BoxWatch {
public:
    explicit BoxWatch(int answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            MessageBoxDlg* box = GetTopMessageBox();
            if (!box || !box->isVisible())
                return;
            boxes.push_back(box->Message().toStdString());
            if (box->Message().startsWith(QStringLiteral("Do you want")))
                box->done(answer);
            else
                CloseAllMessageBoxes();
        });
        m_timer.start(5);
    }

    std::vector<std::string> boxes;

private:
    QTimer m_timer;
};

// The program's data folders under a scratch folder, made afresh, with the settings' defaults
// and a silent alarm.
class ScratchProgramFolders {
public:
    explicit ScratchProgramFolders(const std::string& prefix) : scratch(prefix)
    {
        zorm_folders_detail::reset();
        sZORMSettings = ZORMSettings{};
        sZORMSettings.alarmType = 0;
        for (const int kind : {kReportsFolder, kLogsFolder, kStatisticsFolder, kMemoryFolder, kConfigFolder})
            std::filesystem::create_directories(GetDataFolder(kind));
    }
    ~ScratchProgramFolders() { zorm_folders_detail::reset(); }
    ScratchProgramFolders(const ScratchProgramFolders&) = delete;
    ScratchProgramFolders& operator=(const ScratchProgramFolders&) = delete;

    test_util::ScratchFolder scratch;

private:
    test_util::ScopedEnv m_profile{"ALLUSERSPROFILE", scratch.path().string()};
};
