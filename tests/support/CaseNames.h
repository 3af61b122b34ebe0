#pragma once

#include <cctype>
#include <string>

namespace pennoxa {

// Names each case of a parameterised test after its `name` field, as GoogleTest allows it.
struct TestCaseName {
    template <typename Info> std::string operator()(const Info& info) const
    {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    }
};

} // namespace pennoxa
