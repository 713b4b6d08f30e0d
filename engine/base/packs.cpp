/*
 * Tracks asset packs from Missing through Fetching to Arrived or Failed. load() parses the
 * manifest into packs and, for scenes, lists of pack indices; states_ and received_ run parallel
 * to packs_, so one index serves all three. fetchNext() hands a pack to the fetcher, whose answers
 * come back through arrived(), failed() and progress(). A pack that arrives starts the next fetch,
 * while a failure stops the chain until retry().
 */
#include "engine/base/packs.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace eng {

namespace {
// "%20" back to the space it stands for.
std::string spaced(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // "a%20b" becomes "a b": the two added here and the loop's own step pass over all three
        // characters. A cut-off "%2" at the end does not match and is copied as it is.
        if (name.compare(i, 3, "%20") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += name[i];
        }
    }
    return out;
}
}  // namespace

Packs& Packs::shared() {
    static Packs packs;
    return packs;
}

void Packs::reset() {
    packs_.clear();
    states_.clear();
    received_.clear();
    needs_.clear();
    wanted_.clear();
    // Only the pointer is dropped; the fetcher is not owned here, so it is not deleted.
    fetcher_ = nullptr;
    hook_ = nullptr;
    arrivalHook_ = nullptr;
}

bool Packs::load(const std::string& manifest) {
    // The fetcher and the hooks stay: only what is fetched changes.
    packs_.clear();
    states_.clear();
    received_.clear();
    needs_.clear();
    wanted_.clear();
    // Parsed into locals and moved into the members only after the last line passes, so a bad
    // manifest leaves them empty and active() false.
    std::vector<Pack> packs;
    std::map<std::string, std::vector<int>> needs;
    std::istringstream in(manifest);
    std::string line;
    int lineNo = 0;
    auto bad = [&](const char* what) {
        log("Packs: line %d of the manifest: %s; every file counts as present", lineNo, what);
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string kind;
        // Blank lines are skipped but still counted, so the number in the log matches the text.
        if (!(words >> kind)) continue;
        if (kind == "pack") {
            Pack p;
            if (!(words >> p.name >> p.url >> p.bytes)) return bad("a pack needs a name, an address and a size");
            packs.push_back(std::move(p));
        } else if (kind == "file") {
            PackFile f;
            if (packs.empty() || !(words >> f.path >> f.offset >> f.size)) return bad("a file needs a pack above it, an offset and a size");
            // Spaces in names are written as in an address.
            f.path = spaced(f.path);
            // assetPath() gives an empty string for a name with a slash or "..", and one such name
            // rejects the whole manifest.
            if (f.offset + f.size > packs.back().bytes || Files::assetPath(f.path).empty()) return bad("a file outside its pack");
            packs.back().files.push_back(std::move(f));
        } else if (kind == "need") {
            std::string scene, name;
            if (!(words >> scene)) return bad("a need names a scene");
            // A second need line for the same scene adds to the first one's list.
            auto& list = needs[scene];
            while (words >> name) {
                int found = -1;
                for (size_t i = 0; i < packs.size(); ++i)
                    if (packs[i].name == name) found = int(i);
                if (found < 0) return bad("a need names a pack not above it");
                list.push_back(found);
            }
        } else {
            return bad("unknown line");
        }
    }
    if (packs.empty()) return bad("no packs");
    packs_ = std::move(packs);
    needs_ = std::move(needs);
    states_.assign(packs_.size(), State::Missing);
    received_.assign(packs_.size(), 0);
    for (size_t i = 0; i < packs_.size(); ++i) {
        // Presence is judged by file size alone. A pack that lists no files stays true here and
        // counts as arrived at once.
        bool all = true;
        for (const auto& f : packs_[i].files)
            if (Files::fileSize(Files::assetPath(f.path)) != int64_t(f.size)) all = false;
        if (all) {
            states_[i] = State::Arrived;
            received_[i] = packs_[i].bytes;
        }
    }
    return true;
}

std::vector<int> Packs::needs(const std::string& scene) const {
    auto it = needs_.find(scene);
    return it == needs_.end() ? std::vector<int>{} : it->second;
}

bool Packs::sceneReady(const std::string& scene) const {
    for (int i : needs(scene))
        if (states_[size_t(i)] != State::Arrived) return false;
    return true;
}

float Packs::sceneProgress(const std::string& scene) const {
    // With one pack of 300 bytes arrived and another at 50 of 100, this gives 350 / 400 = 0.875. A
    // total of zero counts as complete, which also avoids dividing by zero.
    size_t total = 0, in = 0;
    for (int i : needs(scene)) {
        total += packs_[size_t(i)].bytes;
        in += states_[size_t(i)] == State::Arrived ? packs_[size_t(i)].bytes : received_[size_t(i)];
    }
    return total ? float(in) / float(total) : 1.0f;
}

bool Packs::sceneFailed(const std::string& scene) const {
    // Any failure holds every fetch until a retry, so a missing pack of its own waits on it too.
    bool anyFailed = false;
    for (State s : states_) anyFailed = anyFailed || s == State::Failed;
    for (int i : needs(scene))
        if (states_[size_t(i)] == State::Failed || (anyFailed && states_[size_t(i)] != State::Arrived)) return true;
    return false;
}

// A Failed pack still counts as coming, since retry() can fetch it again.
bool Packs::coming(const std::string& name) const {
    for (size_t i = 0; i < packs_.size(); ++i)
        if (states_[i] != State::Arrived)
            for (const auto& f : packs_[i].files)
                if (f.path == name) return true;
    return false;
}

void Packs::want(const std::string& scene) {
    if (!active()) return;
    // While another fetch runs this only records the wish; arrived() picks it up through
    // fetchNext(). A later call replaces the scene.
    wanted_ = scene;
    fetchNext();
}

void Packs::fetchNext() {
    if (!active() || !fetcher_) return;
    // One at a time; after a failure nothing until a retry (the network is gone).
    for (State s : states_)
        if (s == State::Fetching || s == State::Failed) return;
    int next = -1;
    if (!wanted_.empty())
        for (int i : needs(wanted_))
            if (states_[size_t(i)] == State::Missing) {
                next = i;
                break;
            }
    // Runs only when the wanted scene gave no pack, and then takes the first missing one in
    // manifest order.
    for (size_t i = 0; next < 0 && i < states_.size(); ++i)
        if (states_[i] == State::Missing) next = int(i);
    if (next < 0) return;
    // Set before the call because the fetcher may answer at once, and arrived() ignores a pack
    // that is not Fetching. The count restarts so that bytes of a failed try are not shown as
    // progress.
    states_[size_t(next)] = State::Fetching;
    received_[size_t(next)] = 0;
    fetcher_->fetch(next, packs_[size_t(next)]);
}

void Packs::arrived(int index, const uint8_t* data, size_t size) {
    // Drops an answer for an unknown index, or a repeated one for a pack already settled.
    if (index < 0 || size_t(index) >= packs_.size() || states_[size_t(index)] != State::Fetching) return;
    const Pack& p = packs_[size_t(index)];
    if (size != p.bytes) {
        log("Packs: pack %s came with %zu bytes, not %zu", p.name.c_str(), size, p.bytes);
        failed(index);
        return;
    }
    // The state changes only after the last file is written. If a write fails, files already
    // written stay, and a retry fetches the whole pack and writes them again.
    for (const auto& f : p.files) {
        const std::string path = Files::assetPath(f.path);
        FILE* out = std::fopen(path.c_str(), "wb");
        const bool ok = out && std::fwrite(data + f.offset, 1, f.size, out) == f.size;
        if (out) std::fclose(out);
        if (!ok) {
            log("Packs: cannot write %s", path.c_str());
            failed(index);
            return;
        }
    }
    states_[size_t(index)] = State::Arrived;
    received_[size_t(index)] = p.bytes;
    if (!wanted_.empty() && sceneReady(wanted_)) wanted_.clear();
    // Called before the hooks, so they already see the next pack as Fetching. With a fetcher that
    // answers at once, the later pack's hooks run before this one's.
    fetchNext();
    changed();
    if (arrivalHook_) arrivalHook_();
}

void Packs::failed(int index) {
    if (index < 0 || size_t(index) >= packs_.size()) return;
    log("Packs: pack %s did not arrive", packs_[size_t(index)].name.c_str());
    // No fetchNext() here: a Failed state blocks it anyway until retry() clears it.
    states_[size_t(index)] = State::Failed;
    changed();
}

void Packs::progress(int index, size_t received) {
    if (index < 0 || size_t(index) >= packs_.size()) return;
    // The value replaces the old count, so the fetcher must pass the total so far, not the size of
    // the latest piece.
    received_[size_t(index)] = received;
    changed();
}

void Packs::retry() {
    bool any = false;
    for (State& s : states_)
        if (s == State::Failed) {
            s = State::Missing;
            any = true;
        }
    if (any) log("Packs: trying again");
    // wanted_ survives a failure, so the scene still waiting gets its packs first again. With
    // nothing failed, this starts a fetch only if none is running.
    fetchNext();
}

void Packs::changed() {
    if (hook_) hook_();
}

bool Packs::fetching() const {
    return std::find(states_.begin(), states_.end(), State::Fetching) != states_.end();
}

}  // namespace eng
