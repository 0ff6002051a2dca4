#pragma once

#include <atomic>
#include <string>

#include "support/VfsShim.h"

// Refuses writes (or reads) with a chosen code: the `after`-th call from now on and every one after it,
// until healed; only for files whose name ends with `suffix` when one is given.
class FaultVfs final : public VfsShim {
public:
    void FailWrites(int code, int after = 0, std::string suffix = {}) {
        writeCode_ = code;
        writesLeft_ = after;
        suffix_ = std::move(suffix);
    }
    void FailReads(int code) { readCode_ = code; }
    // The shared-memory index beside the log cannot be made (no space for it).
    void FailIndex(int code) { indexCode_ = code; }
    void Heal() { writeCode_ = readCode_ = indexCode_ = SQLITE_OK; }
    int Refused() const { return refused_; }

protected:
    int BeforeWrite(const std::string& file, const void*, int, sqlite3_int64) override {
        if (writeCode_ == SQLITE_OK || !file.ends_with(suffix_)) return SQLITE_OK;
        if (writesLeft_ > 0) {
            --writesLeft_;
            return SQLITE_OK;
        }
        ++refused_;
        return writeCode_;
    }
    int BeforeRead(const std::string&) override { return readCode_; }
    int BeforeShmMap(const std::string&) override { return indexCode_; }

private:
    std::atomic<int> writeCode_{SQLITE_OK};
    std::atomic<int> readCode_{SQLITE_OK};
    std::atomic<int> indexCode_{SQLITE_OK};
    std::atomic<int> writesLeft_{0};
    std::atomic<int> refused_{0};
    std::string suffix_;
};
