/*
 * Runs the page editing dialog as a thin view over EditPagesModel. Typing, selecting, focusing the
 * list and the Add, Rename and Delete buttons go to m_model first; ShowModel() then brings the
 * list and the name field in line with it, and UpdateButtons() enables what the model permits.
 * ShowModel() blocks the widgets' signals, so its own updates do not come back as user input. OK
 * goes through accept() to ApplyChanges(), where a false result keeps the dialog open. The
 * console's subclass replaces the delete question and the apply step.
 */
#include "console/shell/edit_pages_dlg.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

using Kind = DialogControlKind;

// Ids of the strings that replace the template's built-in caption and list heading in the
// constructor.
constexpr unsigned kCaption = 9012;  // "Edit Operation Windows"
constexpr unsigned kTitle = 9013;    // "Operation Windows"

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = CEditPagesDlg::IDD;
        t.size = QSize(186, 146);
        t.caption = QStringLiteral("Edit Operation Windows");
        t.controls = {
            {CEditPagesDlg::IDC_PAGES_TITLE, Kind::LText, QStringLiteral("Operation Windows"), QRect(7, 7, 112, 8)},
            {CEditPagesDlg::IDC_PAGE_NAME, Kind::Edit, QString(), QRect(7, 18, 112, 13)},
            {CEditPagesDlg::IDC_PAGES_LIST, Kind::LText, QString(), QRect(7, 36, 112, 103), true, true,
             [](QWidget* parent) {
                 // This entry brings its own factory so that IDC_PAGES_LIST is a QListWidget, the
                 // type the constructor looks it up by. Single selection lets OnSelectionChanged()
                 // use just the first selected item.
                 auto* list = new QListWidget(parent);
                 list->setSelectionMode(QAbstractItemView::SingleSelection);
                 return list;
             }},
            {CEditPagesDlg::IDC_ADD_PAGE, Kind::PushButton, QStringLiteral("&Add"), QRect(129, 18, 50, 14), true, false},
            {CEditPagesDlg::IDC_DELETE_PAGE, Kind::PushButton, QStringLiteral("D&elete"), QRect(129, 36, 50, 14), true,
             false},
            {CEditPagesDlg::IDC_RENAME_PAGE, Kind::PushButton, QStringLiteral("&Rename"), QRect(129, 54, 50, 14), true,
             false},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(129, 107, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(129, 125, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

CEditPagesDlg::CEditPagesDlg(CMultiplePageDoc* document, SizeInfo* sizeInfo, std::uint16_t clipboardFormat,
                             QWidget* parent)
    : CEditPagesDlg(EditPagesModel::Variant::General, document, sizeInfo, clipboardFormat, parent)
{
}

CEditPagesDlg::CEditPagesDlg(EditPagesModel::Variant variant, CMultiplePageDoc* document, SizeInfo* sizeInfo,
                             std::uint16_t clipboardFormat, QWidget* parent)
    : HelpDialog(kHelpTopic, parent), m_model(variant), m_document(document), m_sizeInfo(sizeInfo),
      m_clipboardFormat(clipboardFormat)
{
    BuildDialog(*this, Template());
    m_pagesList = FindControl<QListWidget>(*this, IDC_PAGES_LIST);
    m_pageName = FindControl<QLineEdit>(*this, IDC_PAGE_NAME);
    m_add = FindControl<QPushButton>(*this, IDC_ADD_PAGE);
    m_delete = FindControl<QPushButton>(*this, IDC_DELETE_PAGE);
    m_rename = FindControl<QPushButton>(*this, IDC_RENAME_PAGE);
    m_pageName->setMaxLength(static_cast<int>(EditPagesModel::kMaxNameLength));
    // These widgets have no signal for gaining the focus, so eventFilter() watches for it.
    m_pageName->installEventFilter(this);
    m_pagesList->installEventFilter(this);

    connect(m_pageName, &QLineEdit::textChanged, this, &CEditPagesDlg::OnNameChanged);
    connect(m_pagesList, &QListWidget::itemSelectionChanged, this, &CEditPagesDlg::OnSelectionChanged);
    connect(m_add, &QPushButton::clicked, this, &CEditPagesDlg::OnAdd);
    connect(m_rename, &QPushButton::clicked, this, &CEditPagesDlg::RenamePage);
    connect(m_delete, &QPushButton::clicked, this, &CEditPagesDlg::DeletePage);
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &CEditPagesDlg::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &CEditPagesDlg::reject);

    // Without a document the model stays as constructed; DeletePage() and ApplyChanges() check for
    // that case again.
    if (m_document)
        m_model.Load(*m_document);
    setWindowTitle(QString::fromStdString(ConsoleString(kCaption)));
    FindControl<QLabel>(*this, IDC_PAGES_TITLE)->setText(QString::fromStdString(ConsoleString(kTitle)));
    // The handlers are already connected, but the first fill does not reach them because
    // ShowModel() blocks the signals.
    ShowModel();
    UpdateButtons();
}

bool CEditPagesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_pageName)
            UpdateButtons();
        else if (watched == m_pagesList)
            OnListFocused();
    }
    // The event is only observed above; whether it is consumed is left to the base class.
    return HelpDialog::eventFilter(watched, event);
}

void CEditPagesDlg::UpdateButtons()
{
    const EditPagesButtons buttons = m_model.Buttons();
    m_add->setEnabled(buttons.add);
    m_delete->setEnabled(buttons.remove);
    m_rename->setEnabled(buttons.rename);
}

void CEditPagesDlg::OnNameChanged(const QString& text)
{
    // ShowModel() is not needed here, since the field already holds the new text.
    m_model.SetEditText(text.toStdString());
    UpdateButtons();
}

void CEditPagesDlg::OnSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_pagesList->selectedItems();
    // The row can serve as the model's index because ShowModel() lists the entries in the model's
    // order: the third row gives 2. With nothing selected the model gets nullopt.
    m_model.Select(selected.isEmpty() ? std::nullopt : std::optional<std::size_t>(m_pagesList->row(selected.front())));
    ShowModel();
    UpdateButtons();
}

void CEditPagesDlg::OnListFocused()
{
    if (m_model.Entries().empty())
        return;
    // The model decides what the focus does to the selection and the text, so both are shown again
    // afterwards.
    m_model.ListFocused();
    ShowModel();
    UpdateButtons();
}

void CEditPagesDlg::OnAdd()
{
    // The list and the focus change only if the model accepts the name. The field's text is then
    // selected as a whole, so that typing the next name replaces it. RenamePage() works the same
    // way.
    if (m_model.Add()) {
        ShowModel();
        FocusName();
    }
    UpdateButtons();
}

void CEditPagesDlg::RenamePage()
{
    if (m_model.Rename()) {
        ShowModel();
        FocusName();
    }
    UpdateButtons();
}

void CEditPagesDlg::DeletePage()
{
    if (!SYSERR_VERIFY(m_document != nullptr))
        return;
    // The question goes through the virtual ConfirmDelete(), so a subclass decides how it is
    // asked. The list is refreshed only when Delete() returns true.
    const bool deleted =
        m_model.Delete(*m_document, [this](const DeletePageQuestion& question) { return ConfirmDelete(question); });
    if (deleted) {
        ShowModel();
        if (m_model.Entries().empty())
            m_pageName->setFocus();
    }
    UpdateButtons();
}

void CEditPagesDlg::ShowModel()
{
    const std::vector<std::string>& entries = m_model.Entries();
    {
        // Without the blocker, clear() and setCurrentRow() could emit itemSelectionChanged, and
        // OnSelectionChanged() would alter the model and enter this method again in the middle of
        // the update.
        const QSignalBlocker quiet(m_pagesList);
        // Rows are rebuilt only when the count or a text differs. A mere selection change arrives
        // from the list's own signal, and with equal entries its items are not deleted while the
        // list is still handling them.
        bool same = m_pagesList->count() == static_cast<int>(entries.size());
        for (int row = 0; same && row < m_pagesList->count(); ++row)
            same = m_pagesList->item(row)->text().toStdString() == entries[static_cast<std::size_t>(row)];
        if (!same) {
            m_pagesList->clear();
            for (const std::string& entry : entries)
                m_pagesList->addItem(QString::fromStdString(entry));
        }
        const std::optional<std::size_t> selection = m_model.Selection();
        if (selection)
            m_pagesList->setCurrentRow(static_cast<int>(*selection));
        else
            m_pagesList->clearSelection();
    }
    const QString text = QString::fromStdString(m_model.EditText());
    // setText() moves the cursor to the end, so an equal text is left alone and the user can go on
    // typing in the middle of a name.
    if (m_pageName->text() != text) {
        const QSignalBlocker quiet(m_pageName);
        m_pageName->setText(text);
    }
}

void CEditPagesDlg::FocusName()
{
    m_pageName->setFocus();
    m_pageName->selectAll();
}

bool CEditPagesDlg::ConfirmDelete(const DeletePageQuestion& question)
{
    // Only Yes lets the page go; closing the box counts as a refusal.
    return QMessageBox::warning(this, QString::fromStdString(question.caption), QString::fromStdString(question.text),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool CEditPagesDlg::ApplyChanges()
{
    // Without a document nothing is applied and the dialog still closes, unlike in
    // EditMultipleTabDlg.
    if (m_document)
        m_model.Apply(*m_document);
    return true;
}

void CEditPagesDlg::accept()
{
    if (ApplyChanges())
        HelpDialog::accept();
}

void CEditPagesDlg::reject()
{
    m_model.Cancel();
    HelpDialog::reject();
}

// ---------------------------------------------------------------------------------------------

EditMultipleTabDlg::EditMultipleTabDlg(CConsoleDoc* document, SizeInfo* sizeInfo, std::uint16_t clipboardFormat,
                                       QWidget* parent)
    : CEditPagesDlg(EditPagesModel::Variant::Console, document, sizeInfo, clipboardFormat, parent),
      m_consoleDocument(document)
{
    RegisterWhileShown(ProgramDialog::EditMultipleTabDlg);
}

EditMultipleTabDlg::~EditMultipleTabDlg() = default;

bool EditMultipleTabDlg::ConfirmDelete(const DeletePageQuestion& question)
{
    // The question's own style is passed on here, while the general dialog has fixed Yes and No
    // buttons.
    return ConsoleServices::Shell().MessageBox(question.text, question.caption, question.style) == IDYES;
}

bool EditMultipleTabDlg::ApplyChanges()
{
    // A missing document is reported, and the false result makes accept() leave the dialog open.
    if (!syserr_detail::check(m_consoleDocument != nullptr, __FILE__, __LINE__, "verify(%s) failure",
                              "pDocument_G != NULL"))
        return false;
    m_model.ApplyToConsole(*m_consoleDocument);
    return true;
}
