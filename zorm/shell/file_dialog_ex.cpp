/*
 * Configures Qt's file dialog for opening or saving and, for saving, adds a row with a list of
 * database formats. The list's selection is followed into m_nDbSchema, which DoModal passes to the
 * document once the user accepts. Title, filters and file name are set before DoModal; GetPathName
 * gives a path only after it has ended with OK.
 */
#include "zorm/shell/file_dialog_ex.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "zorm/dbase/db_file.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringList>

CFileDialogEx::CFileDialogEx(bool openFileDialog, QWidget* parent)
    : QFileDialog(parent), m_openFileDialog(openFileDialog)
{
    // Only Qt's own dialog has a widget layout to which the format row can be added further down.
    setOption(QFileDialog::DontUseNativeDialog);
    if (openFileDialog) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
        return;
    }
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);

    auto* label = new QLabel(QStringLiteral("Save as &db: "), this);
    SetControlId(*label, IDC_SAVE_AS_DB_LABEL);
    auto* list = new QComboBox(this);
    SetControlId(*list, IDC_SAVE_AS_DB);
    label->setBuddy(list);
    // Filled before the selection is followed: the entries added and the one selected first are
    // no choice of the user's.
    FillDbFormats(*list, m_nDbSchema);
    connect(list, &QComboBox::currentIndexChanged, this, [this, list](int index) {
        // An index of -1 means that nothing is selected, and the schema falls back to 9.
        m_nDbSchema = index < 0 ? kCurrentSchema : list->itemData(index).toInt();
    });

    // A row of its own below the file name and file type rows, in their columns.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Read once, because adding the label makes the grid a row longer and the list must land
        // beside it.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(list, row, 1);
    } else {
        SYSERR_PRINT(4, "The file dialog has no grid layout; the database formats are not shown.");
        // Both are children of the dialog and would otherwise appear unplaced over its other
        // controls.
        label->hide();
        list->hide();
    }
}

void CFileDialogEx::FillDbFormats(QComboBox& list, int schema)
{
    // The first entry added to an empty combo box becomes current by itself, and this keeps that
    // from being signalled.
    const QSignalBlocker blocker(list);
    for (const DbFileFormat& format : kDbFileFormats) {
        const int count = list.count();
        list.addItem(QString::fromUtf8(format.name.data(), static_cast<qsizetype>(format.name.size())),
                     static_cast<int>(format.schema));
        // addItem reports no failure, so the count shows whether the entry was taken.
        if (list.count() != count + 1) {
            SYSERR_PRINT(4, "Cannot display all supported ZORM database versions in the ZORM Save As dialog");
            break;
        }
    }
    const int index = list.findData(schema);
    // For an empty list the fallback is 0 - 1 = -1, which Qt takes as no selection.
    list.setCurrentIndex(index >= 0 ? index : list.count() - 1);
}

int CFileDialogEx::DoModal()
{
    const int result = exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    // A cancelled save leaves the document's schema as it was.
    if (!m_openFileDialog && result != IDCANCEL) {
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            doc->SetAppSchema(m_nDbSchema);
    }
    return result;
}

void CFileDialogEx::SetTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void CFileDialogEx::SetFilters(const std::vector<std::string>& filters)
{
    QStringList names;
    for (const std::string& filter : filters)
        names << QString::fromStdString(filter);
    setNameFilters(names);
}

void CFileDialogEx::SetFileName(const std::string& name)
{
    selectFile(QString::fromStdString(name));
}

std::string CFileDialogEx::GetPathName() const
{
    // A name preselected through SetFileName must not pass for a choice, so the dialog's result is
    // checked first.
    if (result() != QDialog::Accepted)
        return {};
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}
