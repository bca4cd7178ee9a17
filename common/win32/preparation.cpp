// What a window's first paint needs and what needs no window: its pictures decoded, its ground
// rendered and its fonts loaded. A thread of the system's pool does this while the UI thread
// makes the window and its controls and runs the Created handler; the UI thread takes the results
// when it first draws. (A thread of its own costs Wine some megabytes of committed stack.)
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

// Loading a font the first time (its file, its glyphs) costs more than making the handle; a font
// once selected and measured here is found in the system's cache when a control takes it.
constexpr const char sample_text[] = "墨桐轩美文 Aa09";

void load_font(HDC dc, const LOGFONTA& logfont) {
    HFONT font = CreateFontIndirectA(&logfont);
    if (!font) return;
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, sample_text, static_cast<int>(sizeof sample_text - 1), &size);
    SelectObject(dc, old);
    DeleteObject(font);
}

void prepare(void* data) {
    auto& job = *static_cast<Preparation*>(data);
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        for (const LOGFONTA& logfont : job.fonts) load_font(dc, logfont);
        DeleteDC(dc);
    }
    job.decoded.reserve(job.pictures.size());
    for (const auto& [name, bytes] : job.pictures) {
        job.decoded.push_back(decode_picture(bytes, job.png, job.jpeg));
    }
    const Picture* background = nullptr;
    for (std::size_t i = 0; i < job.pictures.size(); ++i) {
        if (job.pictures[i].first == job.ground_picture) background = job.decoded[i].get();
    }
    job.ground = render_ground_bitmap(job.ground_size, job.ground_colour, background, job.rule);
    GdiFlush();
}

void CALLBACK run_preparation(PTP_CALLBACK_INSTANCE instance, void* data) {
    prepare(data);
    SetEventWhenCallbackReturns(instance, static_cast<Preparation*>(data)->done);
}

// A picture the toolkit holds already is not decoded again, except the ground's own: the ground
// is rendered here, off the UI thread, and may not select a bitmap that the UI thread draws with.
void add_picture(Preparation& job, const char* name, const Win32Toolkit& toolkit,
                 bool for_ground = false) {
    if (!name || !*name || (!for_ground && toolkit.has_picture(name))) return;
    auto known = [&](const auto& entry) { return entry.first == name; };
    if (std::any_of(job.pictures.begin(), job.pictures.end(), known)) return;
    job.pictures.emplace_back(name, find_program_resource(name));
}

}  // namespace

Preparation::~Preparation() {
    finish();
    if (ground) DeleteObject(ground);
    for (auto& picture : decoded) {
        if (picture) free_picture(*picture);
    }
}

void Preparation::finish() {
    if (!done) return;
    WaitForSingleObject(done, INFINITE);
    CloseHandle(done);
    done = nullptr;
}

std::unique_ptr<Preparation> start_preparation(const Win32Toolkit& toolkit,
                                               const WindowDefinition& def,
                                               Win32Toolkit::PictureDecoder png,
                                               Win32Toolkit::PictureDecoder jpeg) {
    auto job = std::make_unique<Preparation>();
    job->png = png;
    job->jpeg = jpeg;
    add_picture(*job, def.background_picture, toolkit, true);
    for (const ControlDefinition& control : def.controls) {
        for (const char* name : {control.picture, control.picture_hover, control.picture_pressed,
                                 control.picture_disabled}) {
            add_picture(*job, name, toolkit);
        }
        LOGFONTA logfont{};
        if (!font_of(control.font, logfont)) continue;
        auto same = [&](const LOGFONTA& other) {
            return std::memcmp(&other, &logfont, sizeof logfont) == 0;
        };
        if (std::none_of(job->fonts.begin(), job->fonts.end(), same)) job->fonts.push_back(logfont);
    }
    job->ground_size = {std::max(def.width, 1), std::max(def.height, 1)};
    job->ground_colour = def.background == no_colour ? GetSysColor(COLOR_BTNFACE) : def.background;
    job->ground_picture = def.background_picture ? def.background_picture : "";
    job->rule = def.picture_rule;
    job->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!job->done) return nullptr;
    if (!TrySubmitThreadpoolCallback(run_preparation, job.get(), nullptr)) {
        CloseHandle(std::exchange(job->done, nullptr));
        return nullptr;
    }
    return job;
}

}  // namespace mt::win32
