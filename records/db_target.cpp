/*
 * Decides which database runs go to and how messages name it. The option comes before KELVO_DB,
 * and the user's own SQLite file is taken when neither is given. A text that was given but cannot
 * be read is an error and does not fall through to the next choice. ParseDbTarget serves both
 * sources, and ChooseDbTarget puts the source's name before its error.
 */
#include "db_target.h"

#include <cstdlib>

#include "postgres_connection.h"

namespace kelvo::records {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::optional<DbTarget> ParseDbTarget(const std::string& text, std::string& error) {
    if (StartsWith(text, "sqlite:")) {
        // 7 is the length of the prefix: sqlite:/srv/a.sqlite leaves /srv/a.sqlite.
        const std::string path = text.substr(7);
        if (path.empty()) {
            error = "sqlite: needs the path of the file, e.g. sqlite:/srv/records.sqlite";
            return std::nullopt;
        }
        return DbTarget{StoreKind::kSqlite, path, "the SQLite file " + path};
    }
    // The sqlite: prefix was tested first, so an SQLite path may contain an equals sign.
    if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://") ||
        text.find('=') != std::string::npos) {
        std::string why;
        const std::optional<std::string> shown = PostgresShown(text, why);
        if (!shown) {
            error = "not a PostgreSQL connection string: " + why;
            return std::nullopt;
        }
        return DbTarget{StoreKind::kPostgres, text, *shown};
    }
    error =
        "the database is sqlite:PATH or a PostgreSQL connection string (postgresql://... or "
        "host=... dbname=...)";
    return std::nullopt;
}

std::optional<DbTarget> ChooseDbTarget(const std::optional<std::string>& option,
                                       std::string& error) {
    if (option) {
        const auto target = ParseDbTarget(*option, error);
        if (!target) error = "--db: " + error;
        return target;
    }
    // An empty KELVO_DB counts as unset, while an empty option is an error.
    if (const char* variable = std::getenv("KELVO_DB"); variable != nullptr && *variable != 0) {
        const auto target = ParseDbTarget(variable, error);
        if (!target) error = "KELVO_DB: " + error;
        return target;
    }
    const std::string file = RecordsFile();
    return DbTarget{StoreKind::kSqlite, file, "the SQLite file " + file};
}

std::string RecordsFile() {
    return DataFolder() + "/records.sqlite";
}

std::string OutboxFile() {
    return DataFolder() + "/outbox.sqlite";
}

}  // namespace kelvo::records
