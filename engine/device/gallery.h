#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine::device {

enum class GalleryOutcome { Picked, Cancelled, PermissionDenied };

// The picker's answer: a picked file's path, a cancel, or a refused permission; all normal answers.
struct GalleryAnswer {
    GalleryOutcome outcome = GalleryOutcome::Cancelled;
    std::string path;  // set when Picked

    static GalleryAnswer picked(std::string path) { return {GalleryOutcome::Picked, std::move(path)}; }
    static GalleryAnswer cancelled() { return {GalleryOutcome::Cancelled, {}}; }
    static GalleryAnswer denied() { return {GalleryOutcome::PermissionDenied, {}}; }
};

// One request for a picture, as the app asked it.
struct GalleryRequest {
    std::string title;
    std::string mimeType;
};

// The gallery picker for one image. The app asks; the front-end answers (a `pick FILE` line of a
// script, a configured folder, a cancel). Answers reach the app's callback through the main-thread
// queue, so the callback runs at the next drain, never inside pickImage or answer. Requests waiting
// for an answer are answered oldest first. Any thread may call.
class GalleryPicker {
public:
    using Callback = std::function<void(const GalleryAnswer&)>;

    static GalleryPicker& instance();

    // Asks for one picture of `mimeType`; an answer queued beforehand is used at once.
    void pickImage(Callback callback, std::string title = "image/*", std::string mimeType = "image/*");

    // Front-end: the answer for the next request that comes (when none is waiting now).
    void queueAnswer(GalleryAnswer answer);
    // Front-end: answers the oldest waiting request, or, when none waits, keeps it for the next one.
    // Returns true when a waiting request was answered.
    bool answer(GalleryAnswer answer);
    // Front-end: told of each request as it is made (it may answer from inside the listener).
    void setRequestListener(std::function<void(const GalleryRequest&)> listener);

    std::size_t waiting() const;
    std::vector<GalleryRequest> requests() const;  // every request made, oldest first
    void reset();                                  // forgets requests, waiting callbacks and queued answers

private:
    static void deliver(Callback callback, GalleryAnswer answer);

    mutable std::mutex mutex_;
    std::deque<Callback> waiting_;
    std::deque<GalleryAnswer> queuedAnswers_;
    std::vector<GalleryRequest> requests_;
    std::function<void(const GalleryRequest&)> listener_;
};

}  // namespace engine::device
