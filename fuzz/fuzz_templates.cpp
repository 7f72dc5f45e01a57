// A template file from outside: loading it (with references into the real content folder),
// making a live copy and running two frames of it. A ContentError is the expected answer to a
// broken file; anything else that escapes, and any sanitizer report, is a find.
#include "fuzz/fuzz_support.h"
#include "platform/runner.h"
#include "platform/templates.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::registerOnce();
    plat::TestServices services;
    plat::World world;
    plat::SceneObject* tmpl = nullptr;
    try {
        tmpl = world.templates().loadFromText("fuzz/Input", fuzz::text(data, size));
    } catch (const plat::ContentError&) {
        return 0;
    }
    world.instantiate(*tmpl);
    world.stepFrame(plat::HeadlessRunner::kDefaultStep);
    world.stepFrame(plat::HeadlessRunner::kDefaultStep);
    return 0;
}
