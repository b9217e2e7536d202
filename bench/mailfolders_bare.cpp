// The peer of bench_mailfolders: the same rows' work done with nothing but the sqlite3 C
// library and the C library, on a copy of the same database, timed inside like ours.
//   mailfolders_bare open  DB MAILDIR FOLDER        rows of a folder in list order + first file
//   mailfolders_bare move  DB FOLDER COUNT TARGET   the first COUNT rows of FOLDER to TARGET
//   mailfolders_bare empty DB MAILDIR               the Trash's rows, then their files
// Prints "ms <elapsed>" (and for empty "rows_ms <elapsed>" first).
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "?");
    std::exit(1);
}

sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(db, sql);
    return statement;
}

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

std::string fileName(const std::string &folder, sqlite3_int64 number)
{
    char name[32];
    std::snprintf(name, sizeof name, "/jm%06lld", static_cast<long long>(number));
    return folder + name;
}

void open(sqlite3 *db, const std::string &mailFolder, const char *folder)
{
    const auto start = Clock::now();
    sqlite3_stmt *rows = prepare(db,
                                 "SELECT RecordNum, SenderAddress, Subject, MailDate, MailTime FROM email "
                                 "WHERE MailCategory = ? ORDER BY SenderAddress, rowid");
    sqlite3_bind_text(rows, 1, folder, -1, SQLITE_STATIC);
    sqlite3_int64 first = -1;
    size_t count = 0, bytes = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        if (first < 0)
            first = sqlite3_column_int64(rows, 0);
        for (int column = 1; column < 5; ++column)
            bytes += size_t(sqlite3_column_bytes(rows, column));
        ++count;
    }
    sqlite3_finalize(rows);
    std::string text;
    if (FILE *file = std::fopen(fileName(mailFolder, first).c_str(), "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    const double ms = msSince(start);
    std::printf("rows %zu first %lld file %zu\nms %.3f\n", count, static_cast<long long>(first), text.size(),
                ms);
    (void)bytes;
}

void move(sqlite3 *db, const char *folder, int count, const char *target)
{
    // Which rows: the first COUNT of the folder as the list shows them (the user's selection).
    std::vector<sqlite3_int64> ids;
    sqlite3_stmt *rows =
        prepare(db, "SELECT rowid FROM email WHERE MailCategory = ? ORDER BY SenderAddress, rowid LIMIT ?");
    sqlite3_bind_text(rows, 1, folder, -1, SQLITE_STATIC);
    sqlite3_bind_int(rows, 2, count);
    while (sqlite3_step(rows) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(rows, 0));
    sqlite3_finalize(rows);

    const auto start = Clock::now();
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt *update = prepare(db, "UPDATE email SET MailCategory = ? WHERE rowid = ?");
    for (sqlite3_int64 id : ids) {
        sqlite3_bind_text(update, 1, target, -1, SQLITE_STATIC);
        sqlite3_bind_int64(update, 2, id);
        if (sqlite3_step(update) != SQLITE_DONE)
            fail(db, "update");
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    exec(db, "COMMIT");
    const double ms = msSince(start);
    std::printf("rows %zu\nms %.3f\n", ids.size(), ms);
}

void empty(sqlite3 *db, const std::string &mailFolder)
{
    const auto start = Clock::now();
    exec(db, "BEGIN IMMEDIATE");
    std::vector<sqlite3_int64> numbers;
    sqlite3_stmt *rows = prepare(db, "SELECT RecordNum FROM email WHERE MailCategory = 'Trash'");
    while (sqlite3_step(rows) == SQLITE_ROW)
        numbers.push_back(sqlite3_column_int64(rows, 0));
    sqlite3_finalize(rows);
    exec(db, "DELETE FROM email WHERE MailCategory = 'Trash'");
    exec(db, "COMMIT");
    const double rowsMs = msSince(start);
    size_t removed = 0;
    for (sqlite3_int64 number : numbers)
        removed += unlink(fileName(mailFolder, number).c_str()) == 0 ? 1 : 0;
    const double ms = msSince(start);
    std::printf("rows %zu files %zu\nrows_ms %.3f\nms %.3f\n", numbers.size(), removed, rowsMs, ms);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: see the head of mailfolders_bare.cpp\n");
        return 2;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(db, "open");
    // The program's own settings: write-ahead log, a full flush at every commit.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    const std::string op = argv[1];
    if (op == "open" && argc == 5)
        open(db, argv[3], argv[4]);
    else if (op == "move" && argc == 6)
        move(db, argv[3], std::atoi(argv[4]), argv[5]);
    else if (op == "empty")
        empty(db, argv[3]);
    else
        return 2;
    sqlite3_close(db);
    return 0;
}
