#pragma once
#include <QString>

namespace setup {

// A data folder built under a temporary sibling name ("<folder>.tmp-<pid>") and renamed into place
// only when complete: an interrupted set-up never leaves a folder that looks finished. The sibling
// lies on the same file system, so the rename is atomic; for a server folder it is done here, on the
// server machine, where the files are.
class StagedFolder {
  public:
    // `folder` is a local path or "host:/path". Removes siblings left by set-ups that died; refuses
    // (std::runtime_error) a target that exists and is not an empty folder.
    explicit StagedFolder(const QString& folder);
    ~StagedFolder(); // removes the temporary folder unless committed
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // The temporary folder, in the notation of the target.
    QString path() const { return path_; }
    QString target() const { return target_; }
    // Moves the temporary folder into place.
    void commit();

  private:
    QString target_;   // as given, cleaned
    QString local_;    // the target on this machine
    QString path_;     // temporary folder, notation of the target
    QString localTmp_; // temporary folder on this machine
    bool committed_ = false;
};

} // namespace setup
