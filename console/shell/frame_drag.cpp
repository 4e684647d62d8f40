// The main window runs the drag of a page object that a page object handed it. The drag offers only
// its token; the pages' drop targets find the object, its page and the document in the drag state
// kept here while the drag runs.
#include "console/document/console_doc.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/main_frame.h"
#include "console/shell/page_drop_target.h"
#include "console/shell/page_object.h"

#include <QDrag>
#include <QMimeData>

#include <memory>

namespace {

constexpr unsigned kDropHere = 148;

// The drag is current from construction to destruction.
class CurrentDrag {
public:
    CurrentDrag(std::uint32_t objectId, std::uint32_t pageId, CMultiplePageDoc* document)
        : m_drag(PageObjectDragState::Begin(objectId, pageId, document))
    {
    }
    ~CurrentDrag() { PageObjectDragState::End(); }
    CurrentDrag(const CurrentDrag&) = delete;
    CurrentDrag& operator=(const CurrentDrag&) = delete;
    const PageObjectDrag& Drag() const { return m_drag; }

private:
    PageObjectDrag m_drag;
};

}  // namespace

void CMainFrame::OnDragPageObject(platform::WPARAM wparam, platform::LPARAM lparam)
{
    // The record belongs to this window once posted, whatever happens next.
    const std::unique_ptr<PageObjectDragRecord> record(reinterpret_cast<PageObjectDragRecord*>(lparam));
    if (wparam == 0 || !record)
        return;
    if (LayoutReconfigMode_G)
        SetMessageText(QString::fromStdString(ConsoleString(kDropHere)));
    if (record->pageId == 0 || !PageWindowIds::Find(record->pageId))
        return;

    const CurrentDrag current(record->objectId, record->pageId, &m_document);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kPageObjectsMimeType), PageObjectDragState::Token(current.Drag()));
    // The drag deletes itself when it has ended; it owns the data.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}
