#pragma once
// The backend of a run without a window: input comes only from injection (tests, scripts),
// nothing is drawn, and audio goes to the mixer's null output. It registers the per-frame input
// step so that injected events become the frame's input state.
namespace engine {

class Application;

class HeadlessBackend {
public:
    explicit HeadlessBackend(Application& app);
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

private:
    Application& app_;
    int inputSystem_ = 0;
};

}  // namespace engine
