#pragma once

#include <QString>

#include <utility>
#include <vector>

// The configuration list as the host answers it ("config::list"): a JSON
// object of ID to label, kept in the host's order (a JSON object reader
// would sort it). Throws VeltranoError for anything but an object of texts.
[[nodiscard]] std::vector<std::pair<QString, QString>> parseConfigList(const QString &json);
