// The database file dialog: the Save As dialog's format list and the save schema it leaves in the
// document, the Open dialog without one, the list filled as far as it takes entries, and the file
// chosen. The dialogs run modally, driven by a timer that plays the user.
#include "link_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/db_file.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/doc_manager.h"
#include "zorm/shell/file_dialog_ex.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace file_dialog_ex_test {

namespace {

using D = CFileDialogEx;

const QString kCurrentFormat = QStringLiteral("Db Format 208 : R02.07.00 (current)");

QComboBox* FormatList(const D& dialog)
{
    return FindControl<QComboBox>(dialog, D::IDC_SAVE_AS_DB);
}

std::vector<std::string> ListTexts(const QComboBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.itemText(i).toStdString());
    return texts;
}

// The dialog's Open or Save button.
QPushButton* OkButton(const D& dialog)
{
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(dialog.acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                      : QDialogButtonBox::Save)
                   : nullptr;
}

// Presses it, as the user would.
void PressOk(D& dialog)
{
    QPushButton* ok = OkButton(dialog);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
}

class FileDialogExTest : public LinkDialogTest {
protected:
    // Runs the dialog with DoModal; once it is the active modal window, `user` acts on it. A
    // dialog the user left open is cancelled (and the test fails), so no test waits forever.
    int Run(D& dialog, const std::function<void(D&)>& user)
    {
        dialog.setDirectory(QString::fromStdString(m_scratch.path().string()));
        QTimer::singleShot(0, &dialog, [&dialog, &user] {
            auto* active = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!active) {
                ADD_FAILURE() << "the dialog is not the active modal window";
                dialog.reject();
                return;
            }
            user(*active);
            if (active->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                active->reject();
            }
        });
        return dialog.DoModal();
    }

    std::string File(const std::string& name) const { return m_scratch / name; }

    test_util::ScratchFolder m_scratch{"zorm-filedlg"};
};

TEST_F(FileDialogExTest, SaveAsListsTheFormatsWithTheCurrentOneSelected)
{
    D dialog(false, nullptr);
    dialog.setDirectory(QString::fromStdString(m_scratch.path().string()));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    dialog.SetTitle("Save As");
    dialog.SetFilters({"ZORM Database Files (*.db)"});
    dialog.show();
    QApplication::processEvents();

    QComboBox* list = FormatList(dialog);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (const DbFileFormat& format : kDbFileFormats)
        names.emplace_back(format.name);
    EXPECT_EQ(ListTexts(*list), names);
    EXPECT_EQ(list->currentText(), kCurrentFormat);
    EXPECT_EQ(dialog.DbSchema(), 9);
    EXPECT_TRUE(list->isVisible());

    auto* label = FindControl<QLabel>(dialog, D::IDC_SAVE_AS_DB_LABEL);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Save as &db: "));
    EXPECT_EQ(label->buddy(), list);
    // Neither clipped nor overlapping: the label has the width its text needs, the list the width
    // of its longest entry, and they sit side by side.
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_GE(list->width(), list->sizeHint().width());
    EXPECT_FALSE(label->geometry().intersects(list->geometry()));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save As"));
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("ZORM Database Files (*.db)")});
    SaveScreenshot(dialog, "file_dialog_ex_save_as");

    // The user's choice is followed; no selection is the current format.
    list->setCurrentIndex(list->findText(QStringLiteral("Db Format 204 : R02.03.00")));
    EXPECT_EQ(dialog.DbSchema(), 5);
    list->setCurrentIndex(-1);
    EXPECT_EQ(dialog.DbSchema(), 9);
}

TEST_F(FileDialogExTest, SaveAsEndingWithOkSetsTheDocumentsSaveSchema)
{
    struct Case {
        const char* format;  // chosen in the list; null: left as it opened
        bool ok;
        int result;
        int schema;  // the document's save schema afterwards
    };
    const Case cases[] = {
        {"Db Format 207 : R02.06.00", true, IDOK, 8},
        {"Db Format 201 : R02.01.00", true, IDOK, 2},
        {nullptr, true, IDOK, 9},
        {"Db Format 207 : R02.06.00", false, IDCANCEL, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "(as opened)");
        doc.SetAppSchema(4);
        D dialog(false, nullptr);
        const std::string path = File("chosen.db");
        const int result = Run(dialog, [&](D& active) {
            if (c.format)
                FormatList(active)->setCurrentIndex(FormatList(active)->findText(QString::fromUtf8(c.format)));
            active.selectFile(QString::fromStdString(path));
            if (c.ok)
                PressOk(active);
            else
                active.reject();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(doc.GetAppSchema(), c.schema);
        EXPECT_EQ(dialog.GetPathName(), c.ok ? path : std::string());
    }
}

TEST_F(FileDialogExTest, SaveAsWithoutADocumentChangesNothing)
{
    ZormFrame::State().m_pDoc = nullptr;
    doc.SetAppSchema(4);
    D dialog(false, nullptr);
    const std::string path = File("chosen.db");
    const int result = Run(dialog, [&](D& active) {
        FormatList(active)->setCurrentIndex(0);
        active.selectFile(QString::fromStdString(path));
        PressOk(active);
    });
    ZormFrame::State().m_pDoc = &doc;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPathName(), path);
    EXPECT_EQ(doc.GetAppSchema(), 4);
}

TEST_F(FileDialogExTest, OpenShowsNoFormatListAndTakesOnlyExistingFiles)
{
    const std::string existing = File("existing.db");
    test_util::write_file(existing, "db");
    doc.SetAppSchema(4);

    D dialog(true, nullptr);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    bool missingRefused = false;
    const int result = Run(dialog, [&](D& active) {
        for (const int id : {D::IDC_SAVE_AS_DB_LABEL, D::IDC_SAVE_AS_DB}) {
            const QWidget* control = FindControl(active, id);
            EXPECT_TRUE(!control || !control->isVisible()) << id;
        }
        // A missing file cannot be opened: the Open button stays disabled.
        active.selectFile(QString::fromStdString(File("missing.db")));
        missingRefused = !OkButton(active)->isEnabled();
        active.selectFile(QString::fromStdString(existing));
        PressOk(active);
    });
    EXPECT_TRUE(missingRefused);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPathName(), existing);
    EXPECT_EQ(doc.GetAppSchema(), 4);
}

// The database dialogs start in the Config folder, then where the user last took a database
// from in this run; never in the program's folder or the current one.
TEST_F(FileDialogExTest, DatabaseDialogsStartInTheConfigFolderThenInTheLastOneUsed)
{
    LoadZormStrings();
    CDocManagerEx::ForgetLastFolder();
    const std::filesystem::path config = GetDataFolder(kConfigFolder);
    std::filesystem::create_directories(config);
    const std::string chosen = File("elsewhere.db");
    test_util::write_file(chosen, "db");

    // Plays the user in the next database dialog: notes where it opened, then picks `pick`.
    const auto prompt = [](bool open, const std::string& pick, std::filesystem::path& openedIn) {
        std::string name;
        QTimer::singleShot(0, [&] {
            auto* active = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!active) {
                ADD_FAILURE() << "no database dialog";
                return;
            }
            openedIn = active->directory().absolutePath().toStdString();
            active->selectFile(QString::fromStdString(pick));
            PressOk(*active);
            if (active->isVisible())
                active->reject();
        });
        const bool ok = CDocManagerEx::DoPromptFileName(name, open ? kOpenFileTitleId : kSaveFileTitleId, open);
        return ok ? name : std::string();
    };
    std::filesystem::path openedIn;
    EXPECT_EQ(prompt(true, chosen, openedIn), chosen);
    EXPECT_TRUE(std::filesystem::equivalent(openedIn, config)) << openedIn;
    EXPECT_EQ(CDocManagerEx::StartFolder(), m_scratch.path().string());

    const std::string saved = File("saved.db");
    EXPECT_EQ(prompt(false, saved, openedIn), saved);
    EXPECT_TRUE(std::filesystem::equivalent(openedIn, m_scratch.path())) << openedIn;
    CDocManagerEx::ForgetLastFolder();
}

TEST(FileDialogExFillTest, FillsAsFarAsTheListTakesAndSelectsTheSchemasEntry)
{
    struct Case {
        std::optional<int> maxCount;  // the most entries the list takes; nullopt: no limit
        int schema;
        int count;
        int selected;  // the item data of the selected entry; -1: none selected
        bool logged;
    };
    const Case cases[] = {
        {std::nullopt, 9, 8, 9, false},
        {std::nullopt, 5, 8, 5, false},
        {std::nullopt, 42, 8, 9, false},  // no entry: the last
        {3, 9, 3, 4, true},
        {0, 9, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        QComboBox list;
        if (c.maxCount)
            list.setMaxCount(*c.maxCount);
        test_util::LogCapture log;
        D::FillDbFormats(list, c.schema);
        EXPECT_EQ(list.count(), c.count);
        EXPECT_EQ(list.currentIndex() < 0 ? -1 : list.currentData().toInt(), c.selected);
        EXPECT_EQ(log.contains("Cannot display all supported ZORM database versions in the ZORM Save As dialog"),
                  c.logged);
    }
}

}  // namespace

}  // namespace file_dialog_ex_test
