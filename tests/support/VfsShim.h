/*
 * Puts a layer between SQLite and its default VFS so a test can watch file calls or make them
 * fail. The constructor registers a changed copy of the default VFS, and Open gives each file a
 * record that leads back to the shim and to the real file. Static functions in kMethods then
 * receive SQLite's calls, ask a Before hook where there is one, forward to the real file, and
 * report success to an After hook. Connections opened through the shim must be closed before it is
 * destroyed, because their files point to it.
 */
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <string>

// An SQLite VFS laid over the default one for the life of the object (it is the default meanwhile):
// every file call goes through to the real file, and a subclass sees writes, syncs, truncations and
// deletions on their way and may refuse one with an SQLite error code. The default is put back when
// the object goes, so a test leaves the process as it found it.
class VfsShim {
public:
    VfsShim() {
        // Looked up before the shim is registered, since afterwards a null name would find the
        // shim itself.
        real_ = sqlite3_vfs_find(nullptr);
        // Copying the whole struct keeps the default's other entries, such as its path and time
        // functions; only open and delete are replaced.
        vfs_ = *real_;
        // SQLite allocates szOsFile bytes for each open file, so the size must cover both records.
        // If File takes 536 bytes and the real one 120, SQLite sets aside 656.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "diskrider-shim";
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &VfsShim::Open;
        vfs_.xDelete = &VfsShim::Delete;
        sqlite3_vfs_register(&vfs_, 1);
    }
    virtual ~VfsShim() {
        // The real VFS becomes the default again first, so the default is never left to whichever
        // entry remains after the shim is unregistered.
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    // SQLite holds the address of vfs_, and pAppData and open files hold this object's address, so
    // a copy would not be the registered shim.
    VfsShim(const VfsShim&) = delete;
    VfsShim& operator=(const VfsShim&) = delete;

protected:
    // SQLITE_OK lets the call reach the disk; anything else fails it with that code.
    virtual int BeforeWrite(const std::string& /*file*/, const void* /*data*/, int /*amount*/,
                            sqlite3_int64 /*offset*/) {
        return SQLITE_OK;
    }
    virtual int BeforeRead(const std::string& /*file*/) { return SQLITE_OK; }
    virtual int BeforeSync(const std::string& /*file*/) { return SQLITE_OK; }
    // Reached when SQLite maps the shared-memory index that write-ahead logging uses, so a refusal
    // here leaves ordinary reads and writes alone.
    virtual int BeforeShmMap(const std::string& /*file*/) { return SQLITE_OK; }
    virtual void AfterWrite(const std::string& /*file*/, const void* /*data*/, int /*amount*/,
                            sqlite3_int64 /*offset*/) {}
    virtual void AfterSync(const std::string& /*file*/) {}
    virtual void AfterTruncate(const std::string& /*file*/, sqlite3_int64 /*size*/) {}
    virtual void AfterDelete(const std::string& /*file*/) {}

private:
    // SQLite supplies raw memory and runs no constructor, hence a plain char array for the name.
    // The base must stay first, because SQLite's sqlite3_file pointer is cast straight to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        VfsShim* shim;
        char name[512];
    };

    static VfsShim& Of(sqlite3_file* file) { return *reinterpret_cast<File*>(file)->shim; }
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
    static std::string Name(sqlite3_file* file) { return reinterpret_cast<File*>(file)->name; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<VfsShim*>(vfs->pAppData);
        auto* shimFile = reinterpret_cast<File*>(file);
        // The real file's record starts right behind this one, in the extra room that szOsFile
        // asked for.
        shimFile->real = reinterpret_cast<sqlite3_file*>(shimFile + 1);
        shimFile->shim = self;
        // SQLite passes a null name for temporary files, and the hooks then see an empty one.
        // strncpy adds no terminator when the name fills the space, so the next line sets it;
        // hooks see at most 511 characters.
        std::strncpy(shimFile->name, name ? name : "", sizeof shimFile->name - 1);
        shimFile->name[sizeof shimFile->name - 1] = 0;
        // The real VFS gets itself as the first argument, not the shim, and the full name rather
        // than the shortened copy.
        const int rc = self->real_->xOpen(self->real_, name, shimFile->real, flags, outFlags);
        // SQLite closes a file whenever pMethods is set, even after a failed open, so this follows
        // what the real open left there.
        file->pMethods = shimFile->real->pMethods ? &kMethods : nullptr;
        return rc;
    }
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
        auto* self = static_cast<VfsShim*>(vfs->pAppData);
        const int rc = self->real_->xDelete(self->real_, name, syncDir);
        if (rc == SQLITE_OK) self->AfterDelete(name);
        return rc;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        if (int refused = Of(f).BeforeRead(Name(f)); refused != SQLITE_OK) return refused;
        return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        // A hook that returns SQLITE_FULL makes SQLite see a full disk: nothing reaches the real
        // file and AfterWrite is not called.
        if (int refused = Of(f).BeforeWrite(Name(f), data, amount, offset); refused != SQLITE_OK) return refused;
        const int rc = Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
        if (rc == SQLITE_OK) Of(f).AfterWrite(Name(f), data, amount, offset);
        return rc;
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        const int rc = Real(f)->pMethods->xTruncate(Real(f), size);
        if (rc == SQLITE_OK) Of(f).AfterTruncate(Name(f), size);
        return rc;
    }
    static int Sync(sqlite3_file* f, int flags) {
        if (int refused = Of(f).BeforeSync(Name(f)); refused != SQLITE_OK) return refused;
        const int rc = Real(f)->pMethods->xSync(Real(f), flags);
        if (rc == SQLITE_OK) Of(f).AfterSync(Name(f));
        return rc;
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        if (int refused = Of(f).BeforeShmMap(Name(f)); refused != SQLITE_OK) return refused;
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        *out = nullptr;  // no memory-mapped reads: every read goes through Read
        (void)f;
        (void)offset;
        (void)amount;
        // OK with a null pointer tells SQLite that no mapping is available, so it falls back to
        // xRead.
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    // Version 3 tells SQLite that the table runs on through the shared-memory and fetch entries.
    // They are matched by position, so their order must follow sqlite3_io_methods.
    static inline const sqlite3_io_methods kMethods = {
        3,         &Close,     &Read,     &Write,    &Truncate,   &Sync,     &FileSize,   &Lock,  &Unlock,
        &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock,
        &ShmBarrier, &ShmUnmap, &Fetch,    &Unfetch,
    };

    sqlite3_vfs* real_ = nullptr;
    // SQLite keeps a pointer to this struct while it is registered, so it lives in the object and
    // not on the constructor's stack.
    sqlite3_vfs vfs_{};
};
