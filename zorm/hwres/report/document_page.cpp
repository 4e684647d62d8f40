#include "zorm/hwres/report/document_page.h"

#include "zorm/hwres/report/box_characters.h"

#include <cstdio>

void CharacterRow::Clear()
{
    for (int column = 0; column < kColumns; ++column) {
        *Cell(column) = ' ';
        SetText(column, false);
    }
}

void DocumentPage::Clear()
{
    for (CharacterRow& row : m_rows)
        row.Clear();
}

unsigned char* DocumentPage::GetCell(int column, int row)
{
    if (column < 0 || column > kLastColumn || row < 0 || row > kLastRow)
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)].Cell(column);
}

const unsigned char* DocumentPage::GetCell(int column, int row) const
{
    return const_cast<DocumentPage*>(this)->GetCell(column, row);
}

bool DocumentPage::IsTextCell(int column, int row) const
{
    return GetCell(column, row) && m_rows[static_cast<std::size_t>(row)].IsText(column);
}

void DocumentPage::PutText(int column, int row, std::string_view text)
{
    if (!GetCell(column, row))
        return;
    constexpr std::size_t kExamined = 79;
    CharacterRow& cells = m_rows[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < text.size() && i < kExamined && text[i] != '\0'; ++i) {
        const int at = column + static_cast<int>(i);
        if (unsigned char* cell = GetCell(at, row)) {
            // A line break or other control character inside a name would break the page's row.
            const auto character = static_cast<unsigned char>(text[i]);
            *cell = character < 0x20 || character == 0x7F ? ' ' : character;
            cells.SetText(at, true);
        }
    }
}

void DocumentPage::PutNumber(int width, int column, int row, int value, bool leftAligned)
{
    char field[32];
    std::snprintf(field, sizeof field, leftAligned ? "%-*d" : "%*d", width, value);
    PutText(column, row, field);
}

void DocumentPage::AddArms(int column, int row, unsigned arms)
{
    if (unsigned char* cell = GetCell(column, row)) {
        // A stroke over a text's character replaces it.
        CharacterRow& cells = m_rows[static_cast<std::size_t>(row)];
        const unsigned held = cells.IsText(column) ? 0 : report_boxes::ArmsOf(*cell);
        *cell = report_boxes::CharacterOf(held | arms);
        cells.SetText(column, false);
    }
}

void DocumentPage::DrawStroke(bool vertical, int fixed, int first, int last)
{
    using namespace report_boxes;
    const unsigned along = vertical ? kUp | kDown : kLeft | kRight;
    const unsigned towardStart = vertical ? kUp : kLeft;
    const unsigned towardEnd = vertical ? kDown : kRight;
    const unsigned char crossed = vertical ? kHorizontal : kVertical;
    for (int i = first; i <= last; ++i) {
        const int column = vertical ? fixed : i;
        const int row = vertical ? i : fixed;
        const unsigned char* cell = GetCell(column, row);
        unsigned arms = along;
        // A line that starts or ends on a crossing stroke gets a tee there, not a crossing.
        if (cell && *cell == crossed && !IsTextCell(column, row))
            arms = i == first ? towardEnd : i == last ? towardStart : along;
        AddArms(column, row, arms);
    }
}

void DocumentPage::DrawLine(int x1, int y1, int x2, int y2)
{
    if (x2 > kLastColumn || y2 > kLastRow || x2 < x1 || y2 < y1)
        return;
    if (x1 == x2 && y1 == y2)
        return;
    if (x1 == x2)
        DrawStroke(true, x1, y1, y2);
    else if (y1 == y2)
        DrawStroke(false, y1, x1, x2);
}

void DocumentPage::DrawBox(int bottom, int top, int left, int right)
{
    using namespace report_boxes;
    if (bottom > kLastRow || right <= left || bottom <= top)
        return;
    if (right > left + 2) {
        DrawLine(left + 1, top, right - 1, top);
        DrawLine(left + 1, bottom, right - 1, bottom);
    } else if (right == left + 2) {
        AddArms(left + 1, top, kLeft | kRight);
        AddArms(left + 1, bottom, kLeft | kRight);
    }
    if (bottom > top + 2) {
        DrawLine(left, top + 1, left, bottom - 1);
        DrawLine(right, top + 1, right, bottom - 1);
    } else if (bottom == top + 2) {
        AddArms(left, top + 1, kUp | kDown);
        AddArms(right, top + 1, kUp | kDown);
    }
    AddArms(left, top, kRight | kDown);
    AddArms(right, top, kLeft | kDown);
    AddArms(left, bottom, kUp | kRight);
    AddArms(right, bottom, kUp | kLeft);
}

void DocumentPage::SetHeader(std::string_view systemName, std::string_view title)
{
    for (int row = 0; row <= 2; ++row)
        m_rows[static_cast<std::size_t>(row)].Clear();
    PutText(0, 0, "System: ");
    PutText(8, 0, systemName);
    PutText(kLastColumn - static_cast<int>(title.size()), 0, title);
    DrawLine(0, 2, kLastColumn, 2);
}

void DocumentPage::SetFooter(int pageNumber)
{
    m_rows[57].Clear();
    m_rows[58].Clear();
    // The number's field holds at most four digits.
    char number[5];
    std::snprintf(number, sizeof number, "%d", pageNumber);
    PutText(66, 58, std::string("Page ") + number);
    DrawLine(0, 57, kLastColumn, 57);
    m_nPageNumber = pageNumber;
}
