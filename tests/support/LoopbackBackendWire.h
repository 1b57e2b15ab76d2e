#pragma once

// What the loopback double's request handling and its realtime upgrade share: the query as PostgREST reads it,
// and PostgREST's error body.

#include "Foundation/Json.h"

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

namespace tessavo::testing::loopback {

// PostgREST reads "+" in a query as a blank, like a form.
inline std::string decodeQueryComponent(const QByteArray& raw) {
    QByteArray bytes = raw;
    bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes).toStdString();
}

// "a=1&b" as decoded names and values in order; a name without "=" has an empty value.
inline std::vector<std::pair<std::string, std::string>> decodeQuery(const QByteArray& query) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const QByteArray& item : query.split('&')) {
        if (item.isEmpty()) continue;
        const auto eq = item.indexOf('=');
        out.emplace_back(decodeQueryComponent(eq < 0 ? item : item.left(eq)),
                         eq < 0 ? std::string() : decodeQueryComponent(item.mid(eq + 1)));
    }
    return out;
}

inline Json errorBody(const std::string& code, const std::string& message) {
    return Json{{"code", code}, {"details", nullptr}, {"hint", nullptr}, {"message", message}};
}

} // namespace tessavo::testing::loopback
