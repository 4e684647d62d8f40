// The object views' tag codes: the code and section name under which the configuration file
// keeps a view, and the kind code of the records such a view shows.
#pragma once

struct ViewTag {
    int tagCode;
    int kindCode;
    const char* section;
};

// The tag of a code; null for a code that names no view.
const ViewTag* FindViewTag(int tagCode);
// The views of the headset split and of the fire amplifiers, which exist only while the fire
// amplifiers are configured.
bool IsFireAmplifierViewTag(int tagCode);
