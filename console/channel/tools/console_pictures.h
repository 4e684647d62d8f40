// The drawings of the console's picture files in one visual language. Every picture file the image
// store names is a row of one table: its name, outline, colours and what it shows (a glyph, a
// label, a count). The generator writes each row as an SVG file into console/channel/images.
//
// The language: transmit states red, receive and call states green, busy amber, failures a red
// outline and cross, a lamp that is on lit and glossy and the same lamp off dull grey, disabled
// forms the shape of their enabled form in light grey at low contrast, anything else a neutral
// blue-grey face with a short label. Indicators are square, scroll buttons twice as wide as high.
// Labels are at most a few capitals in bold DejaVu Sans, fitted to their space so that nothing
// leaves the drawing's view box.
#pragma once

#include <string>
#include <vector>

namespace console_pictures {

// The outline of a picture.
enum class Shape {
    Lamp,    // a round indicator lamp, 100 x 100
    Button,  // a rounded square button or indicator, 100 x 100
    Key,     // a keypad key: its symbol large, the letters it also types small below
    Wide,    // a scroll button, 200 x 100: an arrow and the label of what it scrolls
    Panel,   // the plain background the number pictures are written on
};

// The colours, chosen by the state a picture shows.
enum class Look {
    Neutral,   // a function that is idle, or whose state the name does not tell
    Transmit,  // red
    Receive,   // green: receiving, calls, a selection in use
    Busy,      // amber
    Error,     // a light face with a red outline and a red cross
    Lit,       // a lamp that is on: glossy blue
    Unlit,     // the same lamp off: dull grey
    Disabled,  // light grey at low contrast
    Keypad,    // the keys of the keypad: black on light grey
};

// What a picture shows besides its label.
enum class Glyph {
    None,
    Microphone,
    Speaker,
    SpeakerMuted,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Cross,
    Check,
    Phone,
    PhoneLifted,
    PhoneRinging,
    Bell,
    Note,
    LockClosed,
    LockOpen,
    LockCrossed,
    Wave,
    House,
    Shield,
    Headset,
    Horn,
    Tower,
    Bolt,
    PatchCord,
    Prohibited,
    Asterisk,
    Pound,
    SignalBars,   // four bars, `count` of them filled
    VolumeLevel,  // a rising wedge filled to step `count` of 15, the step written above it
    Dots,         // `count` dots (none: an empty ring)
    TwoLamps,     // two small lamps side by side, each on, off or blinking (see Picture::lamps)
};

// The state of one of two small lamps.
enum class LampState { Off, On, Blink };

struct SmallLamp {
    Look look = Look::Lit;  // its colour when on
    LampState state = LampState::Off;
    std::string label;
};

struct Picture {
    std::string name;  // the picture file's name as the image store's table spells it, without ".emf"
    Shape shape = Shape::Button;
    Look look = Look::Neutral;
    Glyph glyph = Glyph::None;
    // The label, large; a line break stacks two equal lines with a rule between them.
    std::string text = {};
    // A word in small letters: above the label, or below it on keypad keys.
    std::string caption = {};
    int count = 0;              // bars, volume step or dots
    SmallLamp lamps[2] = {};    // Glyph::TwoLamps
};

// Every picture of the console, in the order they are written.
std::vector<Picture> ConsolePictures();

// The SVG text of a picture; the same picture always gives the same bytes.
std::string DrawPicture(const Picture& picture);

}  // namespace console_pictures
