#include "zorm/hwres/report/box_characters.h"

#include <array>

namespace report_boxes {
namespace {

struct BoxCharacter {
    unsigned char code;
    unsigned arms;
    std::string_view html;
};

constexpr std::array<BoxCharacter, 11> kBoxes{{
    {0xB3, kUp | kDown, "&#9474;"},
    {0xB4, kUp | kDown | kLeft, "&#9508;"},
    {0xBF, kLeft | kDown, "&#9488;"},
    {0xC0, kUp | kRight, "&#9492;"},
    {0xC1, kLeft | kRight | kUp, "&#9524;"},
    {0xC2, kLeft | kRight | kDown, "&#9516;"},
    {0xC3, kUp | kDown | kRight, "&#9500;"},
    {0xC4, kLeft | kRight, "&#9472;"},
    {0xC5, kUp | kDown | kLeft | kRight, "&#9532;"},
    {0xD9, kLeft | kUp, "&#9496;"},
    {0xDA, kRight | kDown, "&#9484;"},
}};

}  // namespace

unsigned ArmsOf(unsigned char character)
{
    for (const BoxCharacter& box : kBoxes)
        if (box.code == character)
            return box.arms;
    return 0;
}

unsigned char CharacterOf(unsigned arms)
{
    for (const BoxCharacter& box : kBoxes)
        if (box.arms == arms)
            return box.code;
    // A single arm never arises from the strokes drawn; it is shown as the whole line.
    return (arms & (kUp | kDown)) ? kVertical : kHorizontal;
}

std::string_view HtmlOf(unsigned char character)
{
    for (const BoxCharacter& box : kBoxes)
        if (box.code == character)
            return box.html;
    return {};
}

unsigned char CharacterOfHtml(std::string_view reference)
{
    for (const BoxCharacter& box : kBoxes)
        if (box.html == reference)
            return box.code;
    return 0;
}

}  // namespace report_boxes
