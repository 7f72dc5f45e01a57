// Small helpers the server's request handlers share (service.cpp, service_game.cpp).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/form.h"
#include "server/service.h"

namespace gwserver {

using ojson = nlohmann::ordered_json;

inline Reply text(int status, std::string body) {
    return {status, std::move(body), false};
}

inline Reply jsonReply(const ojson& v) {
    return {200, v.dump(), true};
}

// The field's value, empty text when the form or query lacks it.
inline const std::string& field(const Fields& f, std::string_view name) {
    static const std::string none;
    auto it = f.find(name);
    return it == f.end() ? none : it->second;
}

}  // namespace gwserver
