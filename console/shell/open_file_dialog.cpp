/*
 * Lets the user pick or name a file of one extension in one folder, and gives a path only once
 * OnOK has accepted the name. DoModal first runs OnInitDialog, which reads the folder into
 * m_listed, a map from lower-case name to the spelling on disk, and fills the list from its keys.
 * The edit is the hub: a list selection is copied into it, its changes update m_fileName and the
 * OK button, and OnOK reads the name back from it. Opening looks the name up in m_listed, while
 * saving searches the folder again.
 */
#include "console/shell/open_file_dialog.h"

#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/shell/help_request.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QValidator>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using Kind = DialogControlKind;

// Ids in the program's string table. LoadOpenFileDialogStrings sets a text for each, so it has to
// run before a dialog shows them.
constexpr unsigned kNameColumn = 193;
constexpr unsigned kSaveAsCaption = 323;
constexpr unsigned kOpenCaption = 324;
constexpr unsigned kFileNotFound = 325;
constexpr unsigned kNoSuchDirectory = 326;
constexpr unsigned kReplaceExisting = 327;
constexpr unsigned kSaveButton = 726;
constexpr unsigned kReadOnlyFile = 929;
constexpr unsigned kListViewTip = 1206;
constexpr unsigned kReportViewTip = 1207;

constexpr int kIconPixels = 16;

QString Text(unsigned stringId)
{
    return QString::fromStdString(ConsoleString(stringId));
}

const DialogTemplate& Template()
{
    // Built on first use and then shared by every dialog. The entry of the file list carries a
    // function that makes a FileListCtrl, which the constructor later fetches by its id.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = OpenFileDialog::IDD;
        t.size = QSize(280, 146);
        t.caption = QStringLiteral("Open or Save File Dialog");
        t.controls = {
            {OpenFileDialog::IDC_AVAILABLE_FILES_LABEL, Kind::LText, QStringLiteral("&Available files:"),
             QRect(7, 8, 120, 8)},
            {OpenFileDialog::IDC_FILE_LIST, Kind::LText, QString(), QRect(7, 19, 266, 84), true, true,
             [](QWidget* parent) { return new FileListCtrl(parent); }},
            {OpenFileDialog::IDC_FILE_NAME_LABEL, Kind::LText, QStringLiteral("File &name :"), QRect(7, 111, 44, 8)},
            {OpenFileDialog::IDC_FILE_NAME, Kind::Edit, QString(), QRect(54, 109, 219, 14)},
            {OpenFileDialog::IDC_LIST_VIEW, Kind::RadioButton, QString(), QRect(219, 4, 26, 12)},
            {OpenFileDialog::IDC_REPORT_VIEW, Kind::RadioButton, QString(), QRect(247, 4, 26, 12)},
            {IDOK, Kind::DefPushButton, QStringLiteral("&Open"), QRect(167, 127, 50, 14), true, false},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(223, 127, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Drops the characters a file name may not hold, whether typed or pasted.
class FileNameValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Repairs the input in place and always answers Acceptable, so a paste is never refused as a
    // whole. Pasting "a/b" with the cursor at 3 leaves "ab" with the cursor at 2.
    State validate(QString& input, int& position) const override
    {
        for (qsizetype at = 0; at < input.size();) {
            if (IsFileNameCharacter(input[at])) {
                ++at;
                continue;
            }
            // The index stays where it is, because the next character has just moved into this
            // place.
            input.remove(at, 1);
            if (at < position)
                --position;
        }
        return Acceptable;
    }
};

// Applies the validator's rule to the name the dialog starts with.
QString WithoutRefusedCharacters(QString text)
{
    text.removeIf([](QChar character) { return !IsFileNameCharacter(character); });
    return text;
}

// A small picture drawn on a transparent square of the icon size.
template <typename Draw>
QIcon DrawIcon(Draw draw)
{
    QPixmap picture(kIconPixels, kIconPixels);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    draw(painter);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(picture);
}

// A sheet with a folded corner and a few settings on it.
void DrawConfigurationFile(QPainter& painter)
{
    const QColor outline(64, 64, 64);
    const QPolygon sheet({QPoint(2, 0), QPoint(10, 0), QPoint(14, 4), QPoint(14, 15), QPoint(2, 15)});
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawPolygon(sheet);
    painter.setBrush(QColor(208, 208, 208));
    painter.drawPolygon(QPolygon({QPoint(10, 0), QPoint(10, 4), QPoint(14, 4)}));
    // Three settings: a line each with its knob.
    const QColor line(0, 84, 166);
    // The lines lie at y 6, 9 and 12, and the knobs step right with them, at x 5, 8 and 11.
    for (int row = 0; row < 3; ++row) {
        const int y = 6 + row * 3;
        painter.setPen(line);
        painter.drawLine(4, y, 12, y);
        painter.fillRect(5 + row * 3, y - 1, 2, 3, QColor(200, 80, 0));
    }
}

// Small icons with their names in two columns.
void DrawListView(QPainter& painter)
{
    // The columns start at x 1 and 9 and the rows at y 1, 5, 9 and 13, so the last cell ends at
    // pixel 14 and stays inside the 16-pixel square.
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 4; ++row) {
            const int x = 1 + column * 8;
            const int y = 1 + row * 4;
            painter.fillRect(x, y, 2, 2, QColor(0, 84, 166));
            painter.fillRect(x + 3, y, 3, 2, QColor(64, 64, 64));
        }
    }
}

// A heading over rows of names.
void DrawReportView(QPainter& painter)
{
    painter.fillRect(1, 1, 14, 3, QColor(150, 150, 150));
    for (int row = 0; row < 4; ++row) {
        const int y = 6 + row * 3;
        painter.fillRect(1, y, 2, 2, QColor(0, 84, 166));
        painter.fillRect(4, y, 11, 2, QColor(64, 64, 64));
    }
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // A folder that already ends in a slash gets no second one: "/" and "a.cfg" give "/a.cfg".
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

// The name to keep for a listed name that several files share in different cases: the one
// spelled as listed, else the first in order.
bool PreferredRealName(const std::string& candidate, const std::string& kept, const QString& listed)
{
    const std::string exact = listed.toStdString();
    // An exact spelling, once kept, is final. Otherwise the smallest name wins, so the result does
    // not depend on the order in which the directory is read: of "a.CFG" and "A.cfg" it is
    // "A.cfg", but "a.cfg" beats both.
    if (kept == exact)
        return false;
    return candidate == exact || candidate < kept;
}

}  // namespace

void LoadOpenFileDialogStrings()
{
    // Three of the texts hold a %s, which FormatWithText fills with the folder or the file's path;
    // a changed text has to keep it.
    StringTable::Program().Set({
        {kNameColumn, "Name"},
        {kSaveAsCaption, "Save as..."},
        {kOpenCaption, "Open"},
        {kFileNotFound, "\"%s\"\nFile not found.\nPlease verify that the path and the file name are correct."},
        {kNoSuchDirectory, "Directory \"%s\" does not exist"},
        {kReplaceExisting, "%s\nThis file already exists.\n\nReplace existing file?"},
        {kSaveButton, "Save"},
        {kReadOnlyFile, "This file is read-only."},
        {kListViewTip, "List view"},
        {kReportViewTip, "Report view"},
    });
}

// Lower case, with the white space at the end cut off and that at the start kept: " Main  "
// becomes " main". A text of spaces alone becomes empty, which turns the OK button off.
QString WorkingFileName(const QString& editText)
{
    QString name = editText.toLower();
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isSpace())
        --end;
    name.truncate(end);
    return name;
}

QString WithExtension(const QString& name, const QString& extension)
{
    if (name.isEmpty())
        return name;
    // The search is case-sensitive and the suffix is lower case, so the name has to come in lower
    // case, as both callers pass it. With extension "cfg", "main" becomes "main.cfg" and
    // "main.cfg" stays as it is.
    const QString suffix = QLatin1Char('.') + extension.toLower();
    return name.contains(suffix) ? name : name + suffix;
}

// The one rule for the validator, the starting name and the folder reading. They have to agree, or
// the list could offer a name that the edit would alter.
bool IsFileNameCharacter(QChar character)
{
    return character != u'[' && character != u']' && character != u'/' && character != u'\\';
}

QIcon OpenFileDialogIcon(int iconId)
{
    switch (iconId) {
    case OpenFileDialog::kConfigurationFileIcon:
        return DrawIcon(DrawConfigurationFile);
    case OpenFileDialog::kListViewIcon:
        return DrawIcon(DrawListView);
    case OpenFileDialog::kReportViewIcon:
        return DrawIcon(DrawReportView);
    default:
        return QIcon();
    }
}

// ---------------------------------------------------------------------------------------------

FileListCtrl::FileListCtrl(QWidget* parent)
    : QStackedWidget(parent), m_model(new QStandardItemModel(0, 1, this)), m_list(new QListView(this)),
      m_report(new QTreeView(this))
{
    // Names run down a column and go on in the next one, and are laid out again when the list
    // changes size.
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_report->setRootIsDecorated(false);
    m_report->setItemsExpandable(false);
    m_report->setUniformRowHeights(true);
    m_report->setAllColumnsShowFocus(true);
    m_report->header()->setSectionsClickable(true);
    m_report->header()->setStretchLastSection(false);
    m_report->header()->setSectionsMovable(false);

    // One selection model serves both views, so the current and selected row survive a change of
    // view, and the code below can ask m_list for the selection whichever view is shown.
    auto* selection = new QItemSelectionModel(m_model, this);
    for (QAbstractItemView* view : Views()) {
        view->setModel(m_model);
        // This has to follow setModel, which gives the view a selection model of its own.
        view->setSelectionModel(selection);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setIconSize(QSize(kIconPixels, kIconPixels));
        // The selection shows as clearly when the list does not have the focus.
        QPalette palette = view->palette();
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
        view->setPalette(palette);
        addWidget(view);
    }
    SetView(View::List);
}

std::array<QAbstractItemView*, 2> FileListCtrl::Views() const
{
    return {m_list, m_report};
}

QAbstractItemView& FileListCtrl::ActiveView() const
{
    if (m_view == View::List)
        return *m_list;
    return *m_report;
}

// The member, the shown page and the focus proxy change together, so that focus and scrolling go
// to the visible view. The views share the selection but not the scroll position, hence the scroll
// to the current item at the end.
void FileListCtrl::SetView(View view)
{
    m_view = view;
    setCurrentWidget(&ActiveView());
    setFocusProxy(&ActiveView());
    if (view == View::Report)
        FitColumn();
    if (const QModelIndex current = m_list->selectionModel()->currentIndex(); current.isValid())
        ActiveView().scrollTo(current);
}

void FileListCtrl::SetColumnHeading(const QString& heading)
{
    m_model->setHorizontalHeaderLabels({heading});
}

// Sorts by character code, which is enough for the lower-case names the dialog passes, and turns
// the order round when descending. Refilling drops the selection, so a caller that wants to keep
// it selects again afterwards, as OnHeaderClick does.
void FileListCtrl::SetItems(std::vector<QString> names)
{
    std::sort(names.begin(), names.end());
    if (!m_ascending)
        std::reverse(names.begin(), names.end());
    // Removing the rows, where clearing the model would also drop the column heading.
    m_model->removeRows(0, m_model->rowCount());
    for (const QString& name : names) {
        auto* item = new QStandardItem(m_icon, name);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_model->appendRow(item);
    }
    if (m_view == View::Report)
        FitColumn();
}

int FileListCtrl::GetItemCount() const
{
    return m_model->rowCount();
}

QString FileListCtrl::GetItemText(int row) const
{
    // A row outside the list has no item and gives an empty text.
    const QStandardItem* item = m_model->item(row);
    return item ? item->text() : QString();
}

// The first row with that text in any case, or -1, which SelectRow ignores.
int FileListCtrl::FindItem(const QString& text) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row)->text().compare(text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int FileListCtrl::GetSelectedRow() const
{
    // Both views allow a single selection, so the front index is the whole of it.
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void FileListCtrl::SelectRow(int row)
{
    // A row outside the list, such as the -1 of FindItem, gives an invalid index and leaves the
    // selection alone.
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ActiveView().scrollTo(index);
}

// Moves the current item without selecting it, so the keyboard has a place to start from while no
// file counts as chosen. In an empty list row 0 does not exist and nothing happens.
void FileListCtrl::SetFocusRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    if (index.isValid())
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void FileListCtrl::FitColumn()
{
    // The column is as wide as its contents but at least as wide as the view: contents of 120
    // pixels in a view of 300 give 300, while contents of 400 stay at 400 and scroll.
    m_report->resizeColumnToContents(0);
    const int client = m_report->viewport()->width();
    if (m_report->columnWidth(0) < client)
        m_report->setColumnWidth(0, client);
}

// ---------------------------------------------------------------------------------------------

OpenFileDialog::OpenFileDialog(const std::string& folder, const std::string& extension, int iconId,
                               const std::string& fileName, bool openMode, QWidget* parent)
    : HelpDialog(openMode ? kOpenHelpTopic : kSaveHelpTopic, parent), m_folder(folder), m_extension(QString::fromStdString(extension).toLower()),
      m_iconId(iconId), m_fileName(QString::fromStdString(fileName).toLower()), m_openMode(openMode)
{
    // Makes the controls that the FindControl calls below look up, so it comes first. Their
    // results are used without a null check: each id has to stand in the template with the
    // matching widget type.
    BuildDialog(*this, Template());
    m_files = FindControl<FileListCtrl>(*this, IDC_FILE_LIST);
    m_edit = FindControl<QLineEdit>(*this, IDC_FILE_NAME);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    m_listView = FindControl<QRadioButton>(*this, IDC_LIST_VIEW);
    m_reportView = FindControl<QRadioButton>(*this, IDC_REPORT_VIEW);
    // The buddy lets the label's mnemonic move the focus; the list control hands it on to the
    // shown view through its focus proxy.
    FindControl<QLabel>(*this, IDC_AVAILABLE_FILES_LABEL)->setBuddy(m_files);
    FindControl<QLabel>(*this, IDC_FILE_NAME_LABEL)->setBuddy(m_edit);

    setWindowTitle(Caption());
    if (!m_openMode)
        m_ok->setText(Text(kSaveButton));

    m_edit->setValidator(new FileNameValidator(m_edit));
    // Connected before OnInitDialog puts in the starting name, so that text too passes through
    // OnEditUpdate and switches the OK button on.
    connect(m_edit, &QLineEdit::textChanged, this, &OpenFileDialog::OnEditUpdate);

    m_files->SetColumnHeading(Text(kNameColumn));
    // Keys arrive at the view and mouse presses at its viewport, so eventFilter has to watch both.
    for (QAbstractItemView* view : m_files->Views()) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, &OpenFileDialog::OnListDoubleClick);
    }
    connect(m_files->ReportView().header(), &QHeaderView::sectionClicked, this, &OpenFileDialog::OnHeaderClick);

    const QSize iconSize(kIconPixels, kIconPixels);
    m_listView->setIcon(OpenFileDialogIcon(kListViewIcon));
    m_listView->setIconSize(iconSize);
    m_listView->setToolTip(Text(kListViewTip));
    m_reportView->setIcon(OpenFileDialogIcon(kReportViewIcon));
    m_reportView->setIconSize(iconSize);
    m_reportView->setToolTip(Text(kReportViewTip));
    // Only marks the button: setChecked does not emit clicked, and FileListCtrl has already
    // started in the list view.
    m_listView->setChecked(true);
    connect(m_listView, &QRadioButton::clicked, this, [this] { OnViewChosen(FileListCtrl::View::List); });
    connect(m_reportView, &QRadioButton::clicked, this, [this] { OnViewChosen(FileListCtrl::View::Report); });

    RegisterWhileShown(ProgramDialog::OpenFileDialog);
    connect(m_ok, &QPushButton::clicked, this, &OpenFileDialog::OnOK);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

OpenFileDialog::~OpenFileDialog() = default;

QString OpenFileDialog::Caption() const
{
    return Text(m_openMode ? kOpenCaption : kSaveAsCaption);
}

bool OpenFileDialog::OnInitDialog()
{
    // The work is done once; a later call repeats the first result without reading the folder or
    // showing the message again.
    if (m_init != Init::NotYet)
        return m_init == Init::Done;
    if (!ReadFolder()) {
        // Set before the message box, so that a call arriving while the message is up returns at
        // once.
        m_init = Init::Failed;
        ConsoleServices::Shell().MessageBox(FormatWithText(ConsoleString(kNoSuchDirectory), m_folder),
                                            Caption().toStdString(), MBD_OK);
        return false;
    }
    m_init = Init::Done;
    m_files->SetItemIcon(OpenFileDialogIcon(m_iconId));
    FillList();
    m_files->SetFocusRow(0);
    if (!m_fileName.isEmpty()) {
        // With extension "cfg" a starting name "main" shows as "main.cfg", selected whole so that
        // typing replaces it.
        m_edit->setText(WithoutRefusedCharacters(WithExtension(m_fileName, m_extension)));
        m_edit->selectAll();
    }
    m_edit->setFocus();
    return true;
}

int OpenFileDialog::DoModal()
{
    // When the folder cannot be read the dialog is never shown, and the caller sees the same
    // answer as for a cancel.
    if (!OnInitDialog())
        return IDCANCEL;
    return HelpDialog::DoModal();
}

// The lower-case working name, while GetFilePath keeps the spelling on disk: for a file "Main.CFG"
// this gives "main.cfg" and the path ends in "Main.CFG".
std::string OpenFileDialog::GetFileName() const
{
    return m_fileName.toStdString();
}

std::string OpenFileDialog::GetFilePath() const
{
    return m_filePath;
}

// False only when the folder cannot be opened, and then m_listed keeps its old contents, which
// OnHeaderClick clears itself. An error midway ends the loop, and the names read so far stay.
bool OpenFileDialog::ReadFolder()
{
    std::error_code error;
    fs::directory_iterator entry(m_folder, error);
    if (error)
        return false;
    const QString suffix = QLatin1Char('.') + m_extension;
    m_listed.clear();
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        // A separate error variable, so that an entry whose type cannot be read is skipped without
        // ending the loop.
        std::error_code statusError;
        if (!entry->is_regular_file(statusError))
            continue;
        const std::string real = entry->path().filename().string();
        const QString listed = QString::fromStdString(real).toLower();
        // A backslash reads as a folder separator wherever the program keeps a name, so such a
        // file could not be reached by its name: it is not offered.
        if (!listed.endsWith(suffix) || !std::all_of(listed.begin(), listed.end(), IsFileNameCharacter))
            continue;
        // Files that differ only in case share one entry. try_emplace leaves an existing entry
        // alone, so the preferred spelling is then chosen explicitly.
        const auto [kept, added] = m_listed.try_emplace(listed, real);
        if (!added && PreferredRealName(real, kept->second, listed))
            kept->second = real;
    }
    return true;
}

void OpenFileDialog::FillList()
{
    std::vector<QString> names;
    names.reserve(m_listed.size());
    // The list shows the lower-case keys; OnOK gets back to the spelling on disk through m_listed.
    for (const auto& [listed, real] : m_listed)
        names.push_back(listed);
    m_files->SetItems(std::move(names));
}

std::string OpenFileDialog::PathOf(const std::string& name) const
{
    return JoinPath(m_folder, name);
}

// Expects a lower-case name and compares it with entries of every kind, not just the regular files
// that ReadFolder lists. The result is empty when nothing matches or the folder cannot be opened.
std::string OpenFileDialog::FindOnDisk(const QString& name) const
{
    std::string found;
    std::error_code error;
    for (fs::directory_iterator entry(m_folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string real = entry->path().filename().string();
        if (QString::fromStdString(real).toLower() != name)
            continue;
        // The same preference as in ReadFolder, so both settle on the same file when several
        // differ only in case.
        if (found.empty() || PreferredRealName(real, found, name))
            found = real;
    }
    return found;
}

// Runs on each change of the text, whether typed or set by the code. The extension is not added
// yet; OnOK does that.
void OpenFileDialog::OnEditUpdate()
{
    m_fileName = WorkingFileName(m_edit->text());
    m_ok->setEnabled(!m_fileName.isEmpty());
}

void OpenFileDialog::OnListUpdate()
{
    const int row = m_files->GetSelectedRow();
    // Nothing is selected, for instance after a click on empty space, so the name comes from the
    // edit again.
    if (row < 0) {
        OnEditUpdate();
        return;
    }
    m_fileName = m_files->GetItemText(row);
    m_edit->setText(m_fileName);
}

void OpenFileDialog::OnListDoubleClick(const QModelIndex& index)
{
    if (!m_files->ListView().selectionModel()->isSelected(index))
        return;
    m_fileName = m_files->GetItemText(index.row());
    // OnOK reads the name from the edit, so the edit has to hold it first.
    m_edit->setText(m_fileName);
    OnOK();
}

void OpenFileDialog::OnViewChosen(FileListCtrl::View view)
{
    m_files->SetView(view);
    m_edit->setFocus();
}

void OpenFileDialog::OnHeaderClick()
{
    // The text is saved before the refill, which drops the selection, and found again afterwards
    // because its row moves: in a list of five, row 1 becomes row 3.
    const int selected = m_files->GetSelectedRow();
    const QString previous = selected < 0 ? QString() : m_files->GetItemText(selected);
    // Turned before FillList, since SetItems sorts by this direction.
    m_files->SetAscending(!m_files->Ascending());
    // The folder is read again; one that went away meanwhile lists nothing.
    if (!ReadFolder())
        m_listed.clear();
    FillList();
    if (!previous.isEmpty())
        m_files->SelectRow(m_files->FindItem(previous));
}

// Called after a refused or declined name, so the user can type another over it at once.
void OpenFileDialog::ReturnToEdit()
{
    m_edit->selectAll();
    m_edit->setFocus();
}

void OpenFileDialog::OnOK()
{
    // Taken afresh from the edit, so "Main " becomes "main.cfg" when the extension is "cfg".
    m_fileName = WithExtension(WorkingFileName(m_edit->text()), m_extension);
    // An empty name names no file (the button is off then, but Enter may still come).
    if (m_fileName.isEmpty())
        return;
    ConsoleShellService& shell = ConsoleServices::Shell();
    const std::string name = m_fileName.toStdString();

    if (m_openMode) {
        // Opening accepts just the names of the last folder reading, and takes the path from the
        // spelling on disk, which matters where file names are case-sensitive.
        if (const auto listed = m_listed.find(m_fileName); listed != m_listed.end()) {
            m_filePath = PathOf(listed->second);
            accept();
            return;
        }
        shell.MessageBox(FormatWithText(ConsoleString(kFileNotFound), PathOf(name)), Caption().toStdString(), MBD_OK);
        ReturnToEdit();
        return;
    }

    // Saving: whatever the folder holds under that name now is what would be replaced, listed or
    // not; a listed file that went away meanwhile is a new one.
    const std::string real = FindOnDisk(m_fileName);
    std::error_code error;
    // A file that vanishes between the search and this call also comes out as not_found and is
    // saved as a new one.
    const fs::file_status status = real.empty() ? fs::file_status(fs::file_type::not_found)
                                                : fs::status(PathOf(real), error);
    if (status.type() == fs::file_type::not_found) {
        // A new file gets the lower-case name from the edit.
        m_filePath = PathOf(name);
        accept();
        return;
    }
    constexpr fs::perms kWritable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Read-only means that no write bit is set at all: mode 0444 is refused, while 0464 passes
    // through its group bit. A status that could not be determined has type none, skips this test
    // and goes on to the question.
    if (status.type() != fs::file_type::none && (status.permissions() & kWritable) == fs::perms::none) {
        shell.MessageBox(ConsoleString(kReadOnlyFile), name, MBD_OK);
        ReturnToEdit();
        return;
    }
    // The second button is the default, so a hasty Enter does not replace the file.
    const std::uint32_t question = MBD_YESNO | MBD_ICONQUESTION | MBD_DEFBUTTON2;
    if (shell.MessageBox(FormatWithText(ConsoleString(kReplaceExisting), PathOf(real)), ConsoleString(kSaveAsCaption),
                         question) != IDYES) {
        ReturnToEdit();
        return;
    }
    // The existing spelling is kept, so saving "main.cfg" over "Main.CFG" replaces that file
    // instead of putting a second one beside it.
    m_filePath = PathOf(real);
    accept();
}

// ---------------------------------------------------------------------------------------------

bool OpenFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The list's selection has not moved yet when the click or key arrives: the edit follows it
    // once the list has handled the event.
    const bool click = event->type() == QEvent::MouseButtonPress;
    const bool key = event->type() == QEvent::KeyPress;
    const bool onView = watched == &m_files->ListView() || watched == &m_files->ReportView();
    // A press counts on a viewport and a key on the view itself, matching where the constructor
    // installed the filter.
    if ((click && !onView) || (key && onView))
        QMetaObject::invokeMethod(this, &OpenFileDialog::OnListUpdate, Qt::QueuedConnection);
    return HelpDialog::eventFilter(watched, event);
}

