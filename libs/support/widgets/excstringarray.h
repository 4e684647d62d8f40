// An array of texts that copies from any plain text array.
#pragma once

#include <string>
#include <vector>

using CStringArray = std::vector<std::string>;

class ExCStringArray : public CStringArray {
public:
    ExCStringArray() = default;
    ExCStringArray(const CStringArray& source) : CStringArray(source) {}
    ExCStringArray& operator=(const CStringArray& source)
    {
        CStringArray::operator=(source);
        return *this;
    }
};
