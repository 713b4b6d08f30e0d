#pragma once
// The asset packs of a host that fetches its files over a network (the page): the build splits
// the pictures and sounds into packs in the order a child meets them (the first screens, the
// music, then each level's), and each scene needs the packs holding its files. The page starts
// with the first pack in; the rest are fetched one at a time, the one a scene is waiting for
// first, and written into the asset directory as each arrives. A failed fetch waits for a retry.
//
// Without a manifest (the desktop, the headless host, a test) there is nothing to fetch: every
// scene is ready and nothing here does anything.
//
// Manifest (packs.txt beside the assets), one line each, in fetch order:
//   pack NAME URL BYTES
//   file PATH OFFSET SIZE      (a file of the pack above: its bytes in the pack's)
//   need SCENE PACK...         (the packs a scene needs, by name)
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

struct PackFile {
    std::string path;
    size_t offset = 0, size = 0;
};

struct Pack {
    std::string name, url;
    size_t bytes = 0;
    std::vector<PackFile> files;
};

// Fetches one pack's bytes; answers through Packs::arrived / failed / progress, later or at once.
class PackFetcher {
public:
    virtual ~PackFetcher() = default;
    virtual void fetch(int index, const Pack& pack) = 0;
};

class Packs {
public:
    enum class State { Missing, Fetching, Failed, Arrived };

    static Packs& shared();
    // Forgets the manifest, the fetcher and the hooks: nothing to fetch.
    void reset();
    // False (and nothing to fetch) when the text is not a manifest. Packs whose files are all in
    // the asset directory already count as arrived.
    bool load(const std::string& manifest);
    void setFetcher(PackFetcher* fetcher) { fetcher_ = fetcher; }
    // Starts the next fetch if none runs and none failed: the packs a waited-for scene needs,
    // else the first missing in order.
    void fetchNext();

    // The fetcher's answers. arrived() writes the pack's files into the asset directory; damaged
    // or short bytes count as a failure.
    void arrived(int index, const uint8_t* data, size_t size);
    void failed(int index);
    void progress(int index, size_t received);

    bool active() const { return !packs_.empty(); }
    // Whether a pack is on its way now (a script's frames wait for it, so every run is the same).
    bool fetching() const;
    const std::vector<Pack>& packs() const { return packs_; }
    State state(int index) const { return states_.at(size_t(index)); }
    // Whether every pack the scene needs is in (a scene the manifest does not name needs none).
    bool sceneReady(const std::string& scene) const;
    // The scene's packs go first; fetches the next if none runs.
    void want(const std::string& scene);
    // 0 to 1: how much of what the scene needs is in.
    float sceneProgress(const std::string& scene) const;
    // Whether the scene waits on a failed fetch (the network is gone): one of its own packs, or
    // any while one of its own is still missing.
    bool sceneFailed(const std::string& scene) const;
    // Whether a pack not in yet brings this asset (the music, which has a pack of its own).
    bool coming(const std::string& name) const;
    // Failed packs are missing again, and the next fetch starts.
    void retry();
    // Runs after every answer of the fetcher.
    void setChangeHook(std::function<void()> hook) { hook_ = std::move(hook); }
    // Runs once a pack's files are in, after the change hook.
    void setArrivalHook(std::function<void()> hook) { arrivalHook_ = std::move(hook); }

private:
    std::vector<int> needs(const std::string& scene) const;
    void changed();

    std::vector<Pack> packs_;
    std::vector<State> states_;
    std::vector<size_t> received_;
    std::map<std::string, std::vector<int>> needs_;
    std::string wanted_;
    PackFetcher* fetcher_ = nullptr;
    std::function<void()> hook_, arrivalHook_;
};

}  // namespace eng
