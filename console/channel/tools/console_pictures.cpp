// Drawing one picture of the table as SVG text. Coordinates are in a 100 x 100 frame (200 x 100
// for scroll buttons); glyphs are drawn in the 100 frame and scaled into their place.
#include "console_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace console_pictures {

namespace {

// Advance widths of DejaVu Sans Bold in thousandths of an em, for the characters ' ' to '~'.
constexpr int kAdvance[95] = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,
    1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995, 837, 850,
    733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838, 500,
    500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};
// The arrows and other signs outside ASCII that labels use.
constexpr int kOtherAdvance = 838;
// The height of a capital over the font size: a label is centred on half of it.
constexpr double kCapHeight = 0.729;
// Room kept beside the estimate, for the renderer's hinting.
constexpr double kWidthMargin = 0.92;

// One look's palette, as SVG colour texts. `face` is the background and also cuts holes into
// glyphs, such as the telephone's dial and the padlock's keyhole, so a glyph must be drawn with
// the palette of the shape below it.
struct Colours {
    const char* face;
    const char* rim;
    const char* ink;   // glyphs and labels
    const char* mark;  // the cross of an error; the empty wedge of the volume gauge
    // Read for Shape::Lamp only; a button with a glossy look is drawn flat.
    bool glossy;       // a lit lamp: a highlight on its upper half
};

// Neutral, and any value without a case, gets the colours after the switch. As there is no default
// label, compilers can warn when a new Look is left out.
Colours ColoursOf(Look look)
{
    switch (look) {
    case Look::Transmit:
        return {"#d42020", "#7a0c0c", "#ffffff", "#ffffff", true};
    case Look::Receive:
        return {"#1f9c3a", "#0c561c", "#ffffff", "#ffffff", true};
    case Look::Busy:
        return {"#f2a600", "#8a5c00", "#1a1a1a", "#1a1a1a", true};
    case Look::Error:
        return {"#fff4f4", "#d01010", "#8c0000", "#f6c0c0", false};
    case Look::Lit:
        return {"#2f86e0", "#14477e", "#ffffff", "#ffffff", true};
    case Look::Unlit:
        return {"#a6abb1", "#5c6268", "#2c3137", "#2c3137", false};
    case Look::Disabled:
        return {"#e2e2e2", "#bdbdbd", "#a6a6a6", "#a6a6a6", false};
    case Look::Keypad:
        return {"#f0f0f0", "#686868", "#111111", "#111111", false};
    case Look::Neutral:
        break;
    }
    return {"#e6eaf0", "#56667c", "#1c2a3a", "#1c2a3a", false};
}

// A length with at most one decimal, the same on every machine.
std::string Num(double value)
{
    // Rounds to tenths once and then works in whole numbers, so no locale or float formatting can
    // get in: 12.34 becomes 123 and "12.3", and 5.0 becomes "5".
    const long tenths = std::lround(value * 10);
    const long whole = std::labs(tenths) / 10;
    std::string text;
    // The sign is written on its own because `whole` has none: -0.5 is -5 tenths with a whole part
    // of 0. A value that rounds to zero, such as -0.04, gives "0" and not "-0".
    if (tenths < 0)
        text += '-';
    text += std::to_string(whole);
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + std::labs(tenths) % 10);
    }
    return text;
}

// The width of a label in ems.
double TextWidth(const std::string& text)
{
    // Adds up the table's widths, without kerning: "OK" is 850 + 775 = 1625 thousandths, or 1.625
    // em.
    int thousandths = 0;
    for (const char c : text) {
        // A plain char may be signed, and a byte of a UTF-8 sequence would then be negative and
        // fail the range test and the mask below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            thousandths += kAdvance[byte - 0x20];
        else if ((byte & 0xC0) != 0x80)  // the first byte of a character outside ASCII
            thousandths += kOtherAdvance;
    }
    return thousandths / 1000.0;
}

// Works character by character, so the ampersands it writes are not escaped again. Quotes are left
// alone: the result may stand between tags but not inside an attribute.
std::string Escape(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

// The largest size up to `maxSize`, in half units, at which `text` fits into `maxWidth`.
double FittedSize(const std::string& text, double maxSize, double maxWidth)
{
    // For example, "SELECT" is 4.139 em wide; in a width of 66 that allows 66 * 0.92 / 4.139 =
    // 14.67, which becomes 14.5. An empty text has no width to divide by and gets the largest
    // size.
    const double width = TextWidth(text);
    const double size = width > 0 ? std::min(maxSize, maxWidth * kWidthMargin / width) : maxSize;
    // Rounds down, never up, so that the rounding cannot push the text past its width.
    return std::floor(size * 2) / 2;
}

// A label of capitals centred on (cx, cy), as large as fits.
std::string Label(const std::string& text, double cx, double cy, double size, const char* colour)
{
    // SVG places text by its baseline, so y is moved down by half the height of a capital: at size
    // 34 around 50 it is 50 + 34 * 0.729 / 2, written as 62.4. The text is escaped here, so
    // callers pass it raw.
    return "  <text x=\"" + Num(cx) + "\" y=\"" + Num(cy + size * kCapHeight / 2) +
           "\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"" + Num(size) +
           "\" fill=\"" + colour + "\">" + Escape(text) + "</text>\n";
}

std::string FittedLabel(const std::string& text, double cx, double cy, double maxSize, double maxWidth,
                        const char* colour)
{
    return Label(text, cx, cy, FittedSize(text, maxSize, maxWidth), colour);
}

std::string Filled(const std::string& path, const char* colour)
{
    return "  <path d=\"" + path + "\" fill=\"" + colour + "\"/>\n";
}

std::string Stroked(const std::string& path, const char* colour, double width)
{
    // The round caps reach half the stroke's width past the ends of the path; leave that room when
    // changing coordinates near the edge.
    return "  <path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + Num(width) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
}

std::string Circle(double cx, double cy, double r, const char* fill)
{
    return "  <circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\" fill=\"" + fill + "\"/>\n";
}

std::string Ring(double cx, double cy, double r, const char* fill, const char* stroke, double width)
{
    return "  <circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\" fill=\"" + fill +
           "\" stroke=\"" + stroke + "\" stroke-width=\"" + Num(width) + "\"/>\n";
}

std::string RoundedBox(double x, double y, double w, double h, double r, const char* fill, const char* stroke,
                       double width)
{
    std::string box = "  <rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" +
                      Num(h) + "\" rx=\"" + Num(r) + "\" fill=\"" + fill + "\"";
    // With a width of 0 the outline is left out altogether and `stroke` is not used, which is why
    // the shorter overload can pass the fill in its place.
    if (width > 0)
        box += std::string(" stroke=\"") + stroke + "\" stroke-width=\"" + Num(width) + "\"";
    return box + "/>\n";
}

// A filled rounded box without an outline.
std::string RoundedBox(double x, double y, double w, double h, double r, const char* fill)
{
    return RoundedBox(x, y, w, h, r, fill, fill, 0);
}

// Elements moved one level in, inside a group.
std::string Indented(const std::string& elements)
{
    // Expects each line to end with a newline, as those from the drawing helpers do. The newline
    // is copied along with its line.
    std::string indented;
    std::size_t start = 0;
    while (start < elements.size()) {
        const std::size_t end = elements.find('\n', start);
        indented += "  " + elements.substr(start, end - start + 1);
        start = end == std::string::npos ? elements.size() : end + 1;
    }
    return indented;
}

// Elements drawn in the 100 frame, scaled by `scale` and centred on (cx, cy).
std::string Placed(const std::string& elements, double cx, double cy, double scale)
{
    // A glyph at its own size and place needs no group. The exact comparison works because callers
    // pass literal values.
    if (scale == 1 && cx == 50 && cy == 50)
        return elements;
    // The factor needs two decimals, which Num would round away: 0.28 would become 0.3. Here it is
    // 28 hundredths and is written "0.28".
    const long hundredths = std::lround(scale * 100);
    const std::string factor = std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
                               std::to_string(hundredths % 10);
    // The shift puts the frame's centre on the target. At scale 0.62 around (50, 38) it is (19,
    // 7), and the scaled centre (31, 31) lands on (50, 38). Stroke widths shrink by the same
    // factor.
    return "  <g transform=\"translate(" + Num(cx - 50 * scale) + " " + Num(cy - 50 * scale) + ") scale(" + factor +
           ")\">\n" + Indented(elements) + "  </g>\n";
}

// Kept apart from the body because the lifted telephone tilts the handset alone.
const char* const kHandset =
    "M16 40 C16 22 84 22 84 40 V46 C84 49 82 50 80 50 H66 C64 50 62 49 62 46 V41 C56 37 44 37 38 41 V46 "
    "C38 49 36 50 34 50 H20 C18 50 16 49 16 46 Z";
const char* const kTelephoneBody = "M35 52 H65 L77 79 C78 82 76 84 73 84 H27 C24 84 22 82 23 79 Z";

std::string Telephone(const Colours& c)
{
    // Later SVG elements cover earlier ones, so the dial in the face colour has to come last to
    // look like a hole in the body.
    return Filled(kHandset, c.ink) + Filled(kTelephoneBody, c.ink) + Circle(50, 68, 7, c.face);
}

std::string Padlock(const Colours& c, bool open)
{
    // The shackle is drawn first and its closed ends run to y 46, under the body that starts at
    // 44. When open, the left leg stops at 36, clear of the body.
    return Stroked(open ? "M66 46 V30 A16 16 0 0 0 34 30 V36" : "M34 46 V34 A16 16 0 0 1 66 34 V46", c.ink, 8) +
           RoundedBox(24, 44, 52, 40, 6, c.ink) + Circle(50, 60, 6, c.face) +
           Filled("M47 60 H53 V74 H47 Z", c.face);
}

// A glyph in the 100 frame.
std::string GlyphElements(const Picture& picture, const Colours& c)
{
    // Returns an empty string for None and TwoLamps, which the callers take as "no glyph". Every
    // other glyph ends its lines with newlines, as Indented needs.
    switch (picture.glyph) {
    case Glyph::Microphone:
        return RoundedBox(40, 14, 20, 40, 10, c.ink) + Stroked("M29 44 Q29 66 50 66 Q71 66 71 44", c.ink, 6) +
               Stroked("M50 66 V80 M37 83 H63", c.ink, 6);
    case Glyph::Speaker:
        return Filled("M16 40 H32 L52 21 V79 L32 60 H16 Z", c.ink) +
               Stroked("M62 38 Q68 50 62 62 M71 29 Q83 50 71 71", c.ink, 6);
    case Glyph::SpeakerMuted:
        return Filled("M16 40 H32 L52 21 V79 L32 60 H16 Z", c.ink) + Stroked("M62 38 L84 62 M84 38 L62 62", c.ink, 7);
    case Glyph::ArrowUp:
        return Filled("M50 14 L84 50 H64 V84 H36 V50 H16 Z", c.ink);
    case Glyph::ArrowDown:
        return Filled("M50 86 L84 50 H64 V16 H36 V50 H16 Z", c.ink);
    case Glyph::ArrowLeft:
        return Filled("M14 50 L50 16 V36 H84 V64 H50 V84 Z", c.ink);
    case Glyph::ArrowRight:
        return Filled("M86 50 L50 16 V36 H16 V64 H50 V84 Z", c.ink);
    case Glyph::Cross:
        return Stroked("M28 28 L72 72 M72 28 L28 72", c.ink, 12);
    case Glyph::Check:
        return Stroked("M22 52 L42 72 L80 30", c.ink, 12);
    case Glyph::Phone:
        return Telephone(c);
    case Glyph::PhoneLifted:
        // SVG applies these from right to left: the handset's point (50, 38) goes to the origin,
        // is shrunk and turned there, and then moves to (50, 30). In another order it would swing
        // round the corner of the picture.
        return "  <g transform=\"translate(50 30) rotate(-20) scale(0.8) translate(-50 -38)\">\n" +
               Indented(Filled(kHandset, c.ink)) + "  </g>\n" +
               Filled(kTelephoneBody, c.ink) + Circle(50, 68, 7, c.face);
    case Glyph::PhoneRinging:
        return Placed(Telephone(c), 50, 56, 0.7) + Stroked("M20 34 Q12 48 20 62 M80 34 Q88 48 80 62", c.ink, 5);
    case Glyph::Bell:
        return Filled("M50 12 C47 12 45 14 45 17 C34 20 29 30 29 44 V60 L20 70 V74 H80 V70 L71 60 V44 C71 30 66 20 "
                      "55 17 C55 14 53 12 50 12 Z",
                      c.ink) +
               Circle(50, 80, 7, c.ink);
    case Glyph::Note:
        return "  <ellipse cx=\"38\" cy=\"72\" rx=\"14\" ry=\"10\" transform=\"rotate(-22 38 72)\" fill=\"" +
               std::string(c.ink) + "\"/>\n" +
               Filled("M46 70 V14 H54 C56 28 74 32 74 50 C74 56 72 60 70 63 C71 50 63 42 54 40 V70 Z", c.ink);
    case Glyph::LockClosed:
        return Padlock(c, false);
    case Glyph::LockOpen:
        return Padlock(c, true);
    case Glyph::LockCrossed:
        // The wide stroke in the face colour goes under the narrow one and leaves a gap of (16 -
        // 7) / 2 = 4.5 on each side, which keeps the bar distinct from a lock of the same ink.
        return Padlock(c, false) + Stroked("M18 84 L82 16", c.face, 16) + Stroked("M18 84 L82 16", c.ink, 7);
    case Glyph::Wave:
        return Stroked("M14 50 C20 24 30 24 32 50 S44 76 50 50 S62 24 68 50 S80 76 86 50", c.ink, 8);
    case Glyph::House:
        return Filled("M50 14 L88 48 H76 V86 H58 V64 H42 V86 H24 V48 H12 Z", c.ink);
    case Glyph::Shield:
        return Filled("M50 12 L82 24 V46 C82 66 70 80 50 88 C30 80 18 66 18 46 V24 Z", c.ink);
    case Glyph::Headset:
        return Stroked("M24 58 V48 A26 26 0 0 1 76 48 V58", c.ink, 7) + RoundedBox(14, 50, 18, 28, 7, c.ink) +
               RoundedBox(68, 50, 18, 28, 7, c.ink) + Stroked("M22 78 Q26 88 44 88", c.ink, 5);
    case Glyph::Horn:
        return Filled("M12 40 H26 L66 18 V82 L26 60 H12 Z", c.ink) + Filled("M28 60 L36 84 H48 L42 63 Z", c.ink) +
               Stroked("M76 34 L84 28 M78 50 H88 M76 66 L84 72", c.ink, 5);
    case Glyph::Tower:
        return Stroked("M50 42 L36 86 M50 42 L64 86 M41 70 H59", c.ink, 6) + Circle(50, 36, 7, c.ink) +
               Stroked("M36 22 Q28 36 36 50 M64 22 Q72 36 64 50 M24 14 Q12 36 24 58 M76 14 Q88 36 76 58", c.ink, 5);
    case Glyph::Bolt:
        return Filled("M58 10 L24 56 H46 L40 90 L76 42 H54 Z", c.ink);
    case Glyph::PatchCord:
        return Stroked("M28 66 C28 32 72 68 72 34", c.ink, 7) + Circle(28, 70, 11, c.ink) + Circle(72, 30, 11, c.ink);
    case Glyph::Prohibited:
        return Ring(50, 50, 28, "none", c.ink, 9) + Stroked("M31 69 L69 31", c.ink, 9);
    case Glyph::Asterisk:
        return Stroked("M50 20 V80 M24 35 L76 65 M76 35 L24 65", c.ink, 10);
    case Glyph::Pound:
        return Stroked("M42 18 L34 82 M66 18 L58 82 M22 38 H82 M18 62 H78", c.ink, 8);
    case Glyph::SignalBars: {
        std::string bars;
        for (int bar = 0; bar < 4; ++bar) {
            // The four bars are 16, 30, 44 and 58 high and all stand on y 84. The first `count` of
            // them are filled and the rest outlined, so a count of 2 gives two of each.
            const double height = 16 + 14 * bar;
            const std::string box = "M" + Num(17 + 18 * bar) + " " + Num(84 - height) + " h12 v" + Num(height) +
                                    " h-12 Z";
            bars += bar < picture.count ? Filled(box, c.ink)
                                        : "  <path d=\"" + box + "\" fill=\"none\" stroke=\"" + c.ink +
                                              "\" stroke-width=\"2\"/>\n";
        }
        return bars;
    }
    case Glyph::VolumeLevel: {
        constexpr int kSteps = 15;
        // The filled part grows along the wedge's slope: a count of 5 gives x = 14 + 72 * 5 / 15 =
        // 38 and y = 86 - 36 * 24 / 72 = 74. At 15 it reaches the corner (86, 50). Writing 72.0
        // keeps the division out of whole numbers.
        const double x = 14 + 72.0 * picture.count / kSteps;
        const double y = 86 - 36.0 * (x - 14) / 72;
        std::string level = "  <path d=\"M14 86 H86 V50 Z\" fill=\"" + std::string(c.mark) +
                            "\" fill-opacity=\"0.25\"/>\n";
        // At 0 the filled triangle would have no area, so only the pale wedge and the number are
        // drawn.
        if (picture.count > 0)
            level += Filled("M14 86 H" + Num(x) + " V" + Num(y) + " Z", c.ink);
        return level + FittedLabel(std::to_string(picture.count), 34, 32, 38, 48, c.ink);
    }
    case Glyph::Dots:
        if (picture.count == 0)
            return Ring(50, 50, 12, "none", c.ink, 6);
        if (picture.count == 1)
            return Circle(50, 50, 13, c.ink);
        // Any count other than 0 and 1 comes here and shows two dots.
        return Circle(30, 50, 13, c.ink) + Circle(70, 50, 13, c.ink);
    case Glyph::None:
    case Glyph::TwoLamps:
        break;
    }
    return std::string();
}

// Two small lamps side by side with their labels below, and the caption above them.
std::string TwoLamps(const Picture& picture, const Colours& c)
{
    const bool captioned = !picture.caption.empty();
    // A caption takes the top of the picture, so the lamps move down and shrink to make room for
    // it.
    const double cy = captioned ? 50 : 42;
    const double r = captioned ? 12 : 14;
    std::string lamps;
    if (captioned)
        lamps += FittedLabel(picture.caption, 50, 19, 18, 60, c.ink);
    // Both labels get the smaller of their two fitting sizes, so that a short label does not look
    // larger than a long one beside it.
    const double labelSize =
        std::min(FittedSize(picture.lamps[0].label, 18, 40), FittedSize(picture.lamps[1].label, 18, 40));
    for (int i = 0; i < 2; ++i) {
        const SmallLamp& lamp = picture.lamps[i];
        const double cx = i == 0 ? 29 : 71;
        // A disabled picture greys its lamps whatever look they have themselves, in the on and the
        // off state alike.
        const Colours on = ColoursOf(picture.look == Look::Disabled ? Look::Disabled : lamp.look);
        const Colours off = ColoursOf(picture.look == Look::Disabled ? Look::Disabled : Look::Unlit);
        // A blinking lamp has the colours of one that is on; only the rays tell them apart.
        const Colours& shown = lamp.state == LampState::Off ? off : on;
        lamps += Ring(cx, cy, r, shown.face, shown.rim, 3);
        if (lamp.state == LampState::Blink) {
            // A blinking lamp: rays all round it.
            std::string rays;
            for (int ray = 0; ray < 8; ++ray) {
                // Eight rays, 45 degrees apart, run from r + 3 to r + 7. For a captioned left lamp
                // (centre 29, radius 12) the first goes from x 44 to x 48 at y 50.
                const double angle = ray * 3.14159265358979 / 4;
                rays += 'M';
                rays += Num(cx + (r + 3) * std::cos(angle));
                rays += ' ';
                rays += Num(cy + (r + 3) * std::sin(angle));
                rays += " L";
                rays += Num(cx + (r + 7) * std::cos(angle));
                rays += ' ';
                rays += Num(cy + (r + 7) * std::sin(angle));
                rays += ' ';
            }
            // Drops the blank after the last ray; the loop always runs, so there is one to drop.
            rays.pop_back();
            lamps += Stroked(rays, shown.rim, 3);
        }
        lamps += Label(lamp.label, cx, captioned ? 80 : 77, labelSize, c.ink);
    }
    return lamps;
}

// What stands on the face of a lamp or button.
std::string Content(const Picture& picture, const Colours& c)
{
    const bool lamp = picture.shape == Shape::Lamp;
    const std::string glyph = GlyphElements(picture, c);
    // Must come before the tests of `glyph`, which is empty for two lamps as if there were none.
    // They would otherwise be drawn as plain text.
    if (picture.glyph == Glyph::TwoLamps)
        return TwoLamps(picture, c);
    if (!glyph.empty() && !picture.text.empty())
        return Placed(glyph, 50, 38, 0.62) + FittedLabel(picture.text, 50, 78, 24, lamp ? 54 : 82, c.ink);
    // From here on up a glyph wins over the caption, which is not drawn beside it.
    if (!glyph.empty())
        return Placed(glyph, 50, 50, lamp ? 0.8 : 1);
    // A newline in the text makes two lines with a rule between them, both at the size the wider
    // one allows. The caption is left out in this form.
    if (const auto split = picture.text.find('\n'); split != std::string::npos) {
        const std::string first = picture.text.substr(0, split);
        const std::string second = picture.text.substr(split + 1);
        const double size = std::min(FittedSize(first, 28, lamp ? 56 : 70), FittedSize(second, 28, lamp ? 56 : 70));
        return Label(first, 50, 31, size, c.ink) + Stroked("M24 50 H76", c.ink, 3) + Label(second, 50, 69, size, c.ink);
    }
    // Lamps get less width than buttons throughout, because a circle narrows away from its middle:
    // the caption at y 30 has 56 units and the text at y 62 has 62.
    if (!picture.caption.empty())
        return FittedLabel(picture.caption, 50, lamp ? 30 : 27, lamp ? 16 : 20, lamp ? 56 : 78, c.ink) +
               FittedLabel(picture.text, 50, lamp ? 62 : 63, lamp ? 30 : 40, lamp ? 62 : 80, c.ink);
    return FittedLabel(picture.text, 50, 50, lamp ? 34 : 38, lamp ? 66 : 80, c.ink);
}

// A keypad key: its digit or sign, and the letters it also types below.
std::string KeyContent(const Picture& picture, const Colours& c)
{
    const bool captioned = !picture.caption.empty();
    const double cy = captioned ? 40 : 50;
    const std::string glyph = GlyphElements(picture, c);
    // This form has no room for the caption, so it is not drawn when a key has both a digit and a
    // sign.
    if (!glyph.empty() && !picture.text.empty())  // the digit, and a small sign below it
        return FittedLabel(picture.text, 50, 40, 46, 72, c.ink) + Placed(glyph, 50, 77, 0.28);
    std::string key = glyph.empty() ? FittedLabel(picture.text, 50, cy, captioned ? 46 : 56, 72, c.ink)
                                    : Placed(glyph, 50, cy, captioned ? 0.6 : 0.8);
    if (captioned)
        key += FittedLabel(picture.caption, 50, 78, 20, 70, c.ink);
    return key;
}

std::string ScrollContent(const Picture& picture, const Colours& c)
{
    // Any glyph but ArrowUp gives the arrow down. The arrow takes x 16 to 74 of the 200 wide
    // frame, and the text, centred on 138 with 104 units, stays between 86 and 190.
    const char* arrow = picture.glyph == Glyph::ArrowUp ? "M16 72 L45 28 L74 72 Z" : "M16 28 L45 72 L74 28 Z";
    return Filled(arrow, c.ink) + FittedLabel(picture.text, 138, 50, 38, 104, c.ink);
}

}  // namespace

// Builds the picture from back to front: the shape with its rim, the highlight of a lit lamp, the
// cross of an error, and last the glyph and labels. SVG paints in document order, so moving a step
// changes what covers what.
std::string DrawPicture(const Picture& picture)
{
    const bool wide = picture.shape == Shape::Wide;
    const std::string width = wide ? "200" : "100";
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      width + "\" height=\"100\" viewBox=\"0 0 " + width + " 100\">\n";
    const Colours c = ColoursOf(picture.look);
    const bool error = picture.look == Look::Error;
    const double rim = error ? 7 : 5;
    switch (picture.shape) {
    case Shape::Panel:
        // A panel has fixed colours whatever the look, and gets neither glyph nor text further
        // down.
        svg += RoundedBox(3, 3, 94, 94, 10, "#f4f4e8", "#808070", 4);
        break;
    case Shape::Lamp:
        // The rim is stroked half inside and half outside the radius, so the radius gives way to
        // it: a rim of 5 gives 45 and a rim of 7 gives 44, and both end at 47.5 from the centre.
        svg += Ring(50, 50, 48.5 - rim / 2 - 1, c.face, c.rim, rim);
        if (c.glossy)
            svg += "  <ellipse cx=\"50\" cy=\"25\" rx=\"24\" ry=\"9\" fill=\"#ffffff\" fill-opacity=\"0.3\"/>\n";
        break;
    case Shape::Button:
    case Shape::Key:
        // With a rim of 5 the box runs from 4 to 96 and its outline from 1.5 to 98.5. The thicker
        // rim of an error ends at the same outer edge.
        svg += RoundedBox(1.5 + rim / 2, 1.5 + rim / 2, 97 - rim, 97 - rim, 16, c.face, c.rim, rim);
        break;
    case Shape::Wide:
        svg += RoundedBox(1.5 + rim / 2, 1.5 + rim / 2, 197 - rim, 97 - rim, 18, c.face, c.rim, rim);
        break;
    }
    if (error) {
        // A failure: a red cross, faint behind what the picture also shows.
        const bool alone = picture.glyph == Glyph::None && picture.text.empty() && picture.caption.empty();
        // With nothing else to show, the cross is drawn in the strong red of the rim and a little
        // wider; otherwise in the pale `mark`, so that ink on top of it stays readable.
        svg += Stroked("M26 26 L74 74 M74 26 L26 74", alone ? c.rim : c.mark, alone ? 14 : 12);
    }
    // A key has its own layout even where its picture holds the same fields as a button, so it is
    // sorted out before the general case.
    if (picture.shape == Shape::Key)
        svg += KeyContent(picture, c);
    else if (wide)
        svg += ScrollContent(picture, c);
    else if (picture.shape != Shape::Panel)
        svg += Content(picture, c);
    return svg + "</svg>\n";
}

}  // namespace console_pictures
