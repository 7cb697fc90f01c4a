/*
 * Registers five handlers whose lambdas return a reply frame, which one shared wrapper sends to
 * the asking client. The handlers share the list of mixes and the name of the open one, so a
 * change made by one shows in the later replies of the others. Every check runs before the first
 * change, so a refused request leaves both as they were.
 */
#include "saved_mixes_responder.h"

#include "frame_fields.h"

#include <algorithm>

namespace {

using Frame = EngineSim::Frame;

Frame refusal(const char* code, const std::string& message)
{
    return Frame{{"status", "error"}, {"code", code}, {"message", message}};
}

}  // namespace

void SavedMixesResponder::serve(EngineSim& sim)
{
    // `build` is copied into the handler, which can run after serve() has returned; `sim` is held
    // by reference.
    const auto answer = [&sim](const char* action, auto build) {
        sim.handle(QString::fromLatin1(action), [&sim, build](int client, const Frame& request) {
            sim.sendReply(client, request, build(request));
        });
    };
    answer("list_mixes", [this](const Frame&) { return FrameFields::success({{"mixes", list()}}); });
    answer("load_mix", [this](const Frame& request) {
        const std::string name = request.value("name", std::string());
        if (find(name) == _mixes.end())
            return refusal("mix_not_found", "No saved mix is named " + name + ".");
        _open = name;
        return FrameFields::success();
    });
    answer("rename_mix", [this](const Frame& request) {
        const std::string name = request.value("name", std::string());
        const std::string newName = request.value("new_name", std::string());
        const auto mix = find(name);
        if (mix == _mixes.end())
            return refusal("mix_not_found", "No saved mix is named " + name + ".");
        if (newName.empty())
            return refusal("mix_name_invalid", "A mix needs a name.");
        if (find(newName) != _mixes.end())
            return refusal("mix_name_taken", "A mix is already named " + newName + ".");
        mix->name = newName;
        // The open mix is known by name only, so the name must follow the rename, or delete_mix
        // would stop refusing this mix.
        if (_open == name)
            _open = newName;
        return FrameFields::success();
    });
    answer("duplicate_mix", [this](const Frame& request) {
        const std::string name = request.value("name", std::string());
        const auto mix = find(name);
        if (mix == _mixes.end())
            return refusal("mix_not_found", "No saved mix is named " + name + ".");
        std::string copy = name + " copy";
        // Counts up to the first free name: with "Mix 1 copy" taken, the next is "Mix 1 copy 2",
        // then "Mix 1 copy 3".
        for (int n = 2; find(copy) != _mixes.end(); ++n)
            copy = name + " copy " + std::to_string(n);
        // Copied and renamed before push_back, which can reallocate the vector and invalidate
        // `mix`.
        Mix duplicate = *mix;
        duplicate.name = copy;
        _mixes.push_back(duplicate);
        return FrameFields::success({{"name", copy}});
    });
    answer("delete_mix", [this](const Frame& request) {
        const std::string name = request.value("name", std::string());
        const auto mix = find(name);
        if (mix == _mixes.end())
            return refusal("mix_not_found", "No saved mix is named " + name + ".");
        if (name == _open)
            return refusal("mix_is_open", "The open mix can't be deleted.");
        _mixes.erase(mix);
        return FrameFields::success();
    });
}

Frame SavedMixesResponder::list() const
{
    Frame mixes = Frame::array();
    for (const Mix& mix : _mixes) {
        Frame entry{{"name", mix.name}, {"updated_at", mix.updatedAt}, {"compseg_count", mix.compsegCount}};
        // A mix with an empty theme gets no "theme" key.
        if (!mix.theme.empty())
            entry["theme"] = mix.theme;
        mixes.push_back(std::move(entry));
    }
    return mixes;
}

// Gives end() for an unknown name; the iterator holds only until the list changes size.
std::vector<SavedMixesResponder::Mix>::iterator SavedMixesResponder::find(const std::string& name)
{
    return std::find_if(_mixes.begin(), _mixes.end(), [&name](const Mix& mix) { return mix.name == name; });
}
