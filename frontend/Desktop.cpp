/*
 * Opens an OpenGL window through SDL and runs the game in it. RunDesktop makes a DesktopSession,
 * then repeats Frame and Present until a quit or the last frame, with the screenshot taken between
 * the two. Frame turns SDL's events into UI pointer calls, typed text and InputMapper calls, ticks
 * the engine, feeds the sound and draws into the back buffer. What these steps share sits in Impl:
 * the settings, the window with its GL context and pads, and the canvas mapping, refreshed before
 * events are read and before drawing. Frame and Draw need a session whose ok() is true.
 */
#include "frontend/Desktop.h"

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "frontend/AlsaLog.h"
#include "frontend/AudioOutput.h"
#include "frontend/CanvasMapping.h"
#include "frontend/DesktopSettings.h"
#include "frontend/Gl.h"
#include "frontend/InputMapper.h"
#include "frontend/Pictures.h"
#include "frontend/Renderer.h"
#include "frontend/UiDrawer.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/input/ActionMap.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"

namespace frontend {

namespace {

// Stick or trigger travel (of 32767) that counts as playing with the pad; less is drift.
constexpr int kPadInputShown = 16000;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Goes by keycode, so a letter is the one the player's layout gives, not a place on the board. The
// three ranges are mapped by offset and rely on Key listing them in SDL's order: SDLK_c is SDLK_a
// + 2, so it becomes Key::A + 2.
engine::Key KeyOf(SDL_Keycode k) {
  using engine::Key;
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    default:
      return Key::None;
  }
}

// The triggers have no case here because SDL reports them as axes; they come in through PadAxisOf.
PadControl PadOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadControl::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadControl::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadControl::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadControl::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadControl::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadControl::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadControl::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadControl::RightShoulder;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return PadControl::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return PadControl::RightStick;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadControl::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadControl::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadControl::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadControl::DPadRight;
    default:
      return PadControl::None;
  }
}

std::optional<PadAxis> PadAxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return PadAxis::RightTrigger;
    default:
      return std::nullopt;
  }
}

// Everything the window owns, torn down in reverse order.
class Window {
 public:
  // ImGui's GL objects go while the context still exists, the context goes before its window, and
  // the pads are closed before SDL_Quit. The handles start null or false, so an Open that stopped
  // half way skips what it never made.
  ~Window() {
    if (imgui_) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (sdl_) SDL_Quit();
  }

  bool Open(const DesktopOptions& o, bool fullscreen, bool vsync) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("cannot start SDL video");
    sdl_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      engine::Log::Warning(fmt::format("gamepads: not available ({})", SDL_GetError()));
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Stunt Drive", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(64, o.width),
                               std::max(64, o.height), flags);
    if (!window_) return Fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, 320, 180);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) return Fail("cannot make an OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(window_, gl_);
    SetVsync(vsync);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    imgui_ = true;
    return true;
  }

  bool StartUiBackend() {
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return Fail("cannot start the UI renderer");
    return true;
  }

  void SetVsync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) engine::Log::Info("window: no vsync on this display");
  }

  void ToggleFullscreen() {
    // SDL's FULLSCREEN_DESKTOP mask includes the plain FULLSCREEN bit, so a non-zero result means
    // either kind of fullscreen.
    const bool now = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, now ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  bool fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

  void Drawable(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }
  // Window coordinates (events) to drawable pixels (GL).
  engine::Vector2 ToPixels(float x, float y) const {
    // Starting at 1 and dividing by at least 1 avoids a division by zero. On a high-DPI display
    // with a window 800 units wide and a drawable of 1600 pixels, x = 100 gives 100 * 1600 / 800 =
    // 200.
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    Drawable(&dw, &dh);
    return {x * static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
            y * static_cast<float>(dh) / static_cast<float>(std::max(1, wh))};
  }

  // Takes the device index of an added event, which SDL also sends for pads plugged in before the
  // start, so no scan is needed. The map is keyed by instance id instead, because that is what a
  // removal event carries.
  void AddPad(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
      pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      engine::Log::Info(fmt::format("gamepad: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
    }
  }
  // False for a device that was not opened here, so the caller resets the pad input only when a
  // pad in use has gone.
  bool RemovePad(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return false;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    return true;
  }

  SDL_Window* window() const { return window_; }
  void Swap() { SDL_GL_SwapWindow(window_); }

 private:
  bool Fail(const char* what) {
    std::cerr << "stuntdrive: " << what << ": " << SDL_GetError() << "\n";
    return false;
  }
  bool sdl_ = false, imgui_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

// The press operations of the held driving actions (gas, brake, steering...): the on-screen buttons
// that run them are for pointers and touch, and hide while the player drives with keys or a pad.
// Taps such as the camera or pause stay on screen.
std::vector<std::string> DrivingOperations() {
  std::vector<std::string> ops;
  for (std::size_t a = 0; a < kActionCount; ++a) {
    const engine::ActionOperations& o = engine::ActionMap::Of(static_cast<Action>(a));
    if (o.hold()) ops.push_back(o.press);
  }
  return ops;
}

// Reads the back buffer, so it has to run after drawing and before Present: once swapped, that
// buffer's content is undefined.
bool SaveScreenshot(const std::string& path, int w, int h) {
  Picture shot;
  shot.width = w;
  shot.height = h;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  shot.rgba.resize(pixels.size());
  // In a shot 720 rows high, row 0 of the picture comes from GL row 719 and row 719 from GL row 0.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)  // GL reads bottom-up
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)), row,
                shot.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  // Alpha in the frame is whatever the drawing left there; forced to 255, the PNG has no
  // see-through patches.
  for (std::size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;
  if (auto written = WritePng(path, shot); !written) {
    std::cerr << "stuntdrive: cannot write the screenshot: " << written.error() << "\n";
    return false;
  }
  return true;
}

}  // namespace

bool DisplayAvailable() {
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
}

// Members are built in the order they are declared and destroyed in reverse, and both matter. The
// settings are loaded from settingsFile and input is built from the settings; the renderer, UI
// drawer and sound, declared after window, are gone before its GL context and SDL are.
struct DesktopSession::Impl {
  explicit Impl(const DesktopOptions& o)
      : options(o),
        settingsFile(engine::Files::DataFolder() / "desktop.json"),
        settings(LoadDesktopSettings(settingsFile).settings),
        input(settings) {
    engine::store::LocalStore::Get().SetAvailable(settings.storeEnabled);
  }

  // The window comes first because the renderer and the UI backend need its GL context. Renderer
  // shaders that fail to build are not fatal, but a missing window or UI backend is. Timed runs
  // ignore the vsync setting, so the display does not hold them back.
  bool Open() {
    timed = !options.screenshotPath.empty() || options.frames > 0;
    if (!window.Open(options, options.fullscreen || settings.fullscreen, settings.vsync && !timed)) return false;
    pictures = std::make_unique<PictureLibrary>(engine::Files::ContentFolder() / "textures");
    renderer = std::make_unique<Renderer>(*pictures);
    if (!renderer->ok()) std::cerr << "stuntdrive: the renderer's shaders do not build; only the UI is drawn\n";
    // The callback keeps a bare this pointer and reaches into renderer, which is declared before
    // ui and so outlives it.
    ui = std::make_unique<UiDrawer>(
        [this](const std::string& name, float* aspect) { return renderer->Texture(name, aspect); });
    ui->LoadFonts(STUNTDRIVE_FONT_DIR);
    ui->SetDrivingOperations(DrivingOperations());
    if (!window.StartUiBackend()) return false;
    RouteAlsaErrorsToLog();  // before SDL probes the sound devices
    audio = std::make_unique<AudioOutput>();
    return true;
  }

  // Runs again before each use because the window can be resized. For a 1280x1024 drawable the
  // scale is min(1280/1920, 1024/1080) = 0.667, and the canvas, then 720 pixels high, starts (1024
  // - 720) / 2 = 152 pixels down.
  void UpdateMapping() {
    window.Drawable(&dw, &dh);
    mapping = CanvasMapping::Fit(static_cast<float>(dw), static_cast<float>(dh));
  }
  engine::Vector2 CanvasAt(float x, float y) const { return mapping.ToCanvas(window.ToPixels(x, y)); }

  void PollEvents();
  void Draw();
  void DrawUi();

  DesktopOptions options;
  std::filesystem::path settingsFile;
  DesktopSettings settings;
  InputMapper input;
  Window window;
  std::unique_ptr<PictureLibrary> pictures;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiDrawer> ui;
  std::unique_ptr<AudioOutput> audio;
  bool ok = false;
  bool timed = false;
  int dw = 1, dh = 1;
  CanvasMapping mapping;
  bool dragging = false;  // the mouse went down on no widget: it turns the on-screen axes
  engine::Vector2 lastMouse{0, 0};
  bool mouseInWindow = false;
  bool pointerInput = true;             // the last input was the mouse or a finger, not keys or a pad
  std::map<SDL_FingerID, int> fingers;  // finger -> UI pointer id
  // Keyed by UI pointer id: true when that finger went down on no widget, so its motion counts as
  // a drag. Entries come and go together with those in fingers.
  std::map<int, bool> fingerDrags;
  bool typing = false;
};

// Empties SDL's queue once a frame, ahead of the engine's tick. On the way pointerInput follows
// the kind of the latest input, and DrawUi uses it to show or hide the driving buttons.
void DesktopSession::Impl::PollEvents() {
  auto& eng = engine::Engine::Get();
  UpdateMapping();
  engine::InputField* field = engine::UI::FocusedInputField();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        eng.Quit();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          const bool focused = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          if (!focused) input.ReleaseAll();  // keys held while switching away never come up here
          audio->SetFocus(focused);
          eng.SetFocus(focused);
          if (settings.pauseOnFocusLoss) eng.SetPaused(!focused);  // a level run pauses itself
        }
        if (ev.window.event == SDL_WINDOWEVENT_ENTER || ev.window.event == SDL_WINDOWEVENT_LEAVE)
          mouseInWindow = ev.window.event == SDL_WINDOWEVENT_ENTER;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = ev.type == SDL_KEYDOWN;
        if (down) pointerInput = false;
        // Repeats of a held key are dropped, or one press would reach the game many times.
        // Backspace in an input field is the exception, so that holding it goes on deleting.
        if (ev.key.repeat && !(down && field && ev.key.keysym.sym == SDLK_BACKSPACE)) break;
        // Tested ahead of the input field, so F11 also works during typing. The value saved is
        // read back from the window.
        if (down && ev.key.keysym.sym == SDLK_F11) {
          window.ToggleFullscreen();
          settings.fullscreen = window.fullscreen();
          SaveDesktopSettings(settingsFile, settings);
          break;
        }
        // With a field focused, key presses stop here while releases still reach the mapper.
        // Characters arrive separately as SDL_TEXTINPUT, so just the editing keys are handled.
        if (field && down) {
          if (ev.key.keysym.sym == SDLK_BACKSPACE) field->Backspace();
          if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) field->Submit();
          if (ev.key.keysym.sym == SDLK_ESCAPE) engine::UI::ClearFocus();
          break;
        }
        input.Key(KeyOf(ev.key.keysym.sym), down);
        break;
      }
      case SDL_TEXTINPUT:
        if (field) field->Type(ev.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL also reports a touch as a made-up mouse event. The finger cases below handle touches
        // already, so taking both would press a widget twice.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        const engine::Vector2 p = CanvasAt(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        input.HideCursor();
        pointerInput = true;
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
          // Decided once, at the press: a press that starts on a widget does not become a drag,
          // even if the mouse then slides off it.
          dragging = engine::UI::Raycast(p).graphic == nullptr;
          lastMouse = p;
          engine::UI::PointerDown(p, 0);
        } else {
          dragging = false;
          engine::UI::PointerUp(p, 0);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        // Up and a tilt to the left count positive, whatever way the system turns the wheel.
        const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // SDL counts x positive to the right, hence the minus: a notch up (y = 1) gives 1, a tilt
        // to the left (x = -1) also gives 1, and y = 1 from a flipped wheel gives -1.
        engine::Input::AddScrollWheel(flip * static_cast<float>(ev.wheel.y - ev.wheel.x));
        pointerInput = true;
        break;
      }
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        const engine::Vector2 p = CanvasAt(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        input.HideCursor();
        pointerInput = mouseInWindow = true;
        if (ev.motion.state & SDL_BUTTON_LMASK) {
          engine::UI::PointerMove(p, 0);
          if (dragging) input.Drag(p - lastMouse);
        }
        // Updated with or without a button held, so a drag step covers just the way since the
        // previous event.
        lastMouse = p;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Finger positions come as fractions of the window.
        const engine::Vector2 p =
            mapping.ToCanvas({ev.tfinger.x * static_cast<float>(dw), ev.tfinger.y * static_cast<float>(dh)});
        pointerInput = true;
        if (ev.type == SDL_FINGERDOWN) {
          // Finds the lowest free id, counting from 1 because the mouse is pointer 0. With fingers
          // holding 1 and 3, the first pass finds 1 taken, the second finds 2 free and the loop
          // stops.
          int id = 1;
          for (bool taken = true; taken;) {
            taken = false;
            for (auto& [f, used] : fingers) taken = taken || used == id;
            if (taken) ++id;
          }
          fingers[ev.tfinger.fingerId] = id;
          fingerDrags[id] = engine::UI::Raycast(p).graphic == nullptr;
          engine::UI::PointerDown(p, id);
        } else if (auto it = fingers.find(ev.tfinger.fingerId); it != fingers.end()) {
          if (ev.type == SDL_FINGERMOTION) {
            engine::UI::PointerMove(p, it->second);
            // The step is a fraction of the window, turned into pixels and then canvas units. In a
            // 1280x720 window dx = 0.1 is 128 pixels, and 128 / 0.667 is 192 canvas units. The
            // canvas offset cancels out in a difference.
            if (fingerDrags[it->second])
              input.Drag(
                  engine::Vector2(ev.tfinger.dx * static_cast<float>(dw), ev.tfinger.dy * static_cast<float>(dh)) /
                  mapping.scale);
          } else {
            engine::UI::PointerUp(p, it->second);
            fingerDrags.erase(it->second);
            fingers.erase(it);
          }
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // In an added event this number is a device index; in a removed event it is the instance
        // id that AddPad used as the key.
        window.AddPad(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (window.RemovePad(ev.cdevice.which)) input.PadRemoved();
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (ev.type == SDL_CONTROLLERBUTTONDOWN) pointerInput = false;
        input.PadButton(PadOf(ev.cbutton.button), ev.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        // Small movements still reach the mapper; the threshold only decides whether the pad
        // counts as the device in use. A resting stick that drifts by 3000 does not hide the
        // driving buttons.
        if (std::abs(ev.caxis.value) > kPadInputShown) pointerInput = false;
        if (auto axis = PadAxisOf(ev.caxis.axis)) input.PadMotion(*axis, static_cast<float>(ev.caxis.value) / 32767.0f);
        break;
      default:
        break;
    }
  }
  // Text typed goes to the focused input field; the keys then stop driving.
  field = engine::UI::FocusedInputField();
  // Acts only when the focus went from none to a field or back. Held controls are released on
  // entering a field, so a driving key does not stay down while the player types.
  if ((field != nullptr) != typing) {
    typing = field != nullptr;
    if (typing) {
      input.ReleaseAll();
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
    input.SetTyping(typing);
  }
}

void DesktopSession::Impl::Draw() {
  UpdateMapping();
  renderer->Draw(dw, dh, {settings.shadows, settings.renderScale}, [this] { DrawUi(); });
}

// The widget tree through ImGui's draw lists, over the finished scene.
void DesktopSession::Impl::DrawUi() {
  ImGuiIO& io = ImGui::GetIO();
  // The mapping already works in drawable pixels, so ImGui gets that size with a scale of 1; a
  // further scale would count high DPI twice.
  io.DisplaySize = ImVec2(static_cast<float>(dw), static_cast<float>(dh));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui insists on a time step above zero, so the floor covers an engine step of 0.
  io.DeltaTime = std::max(1e-4f, engine::Engine::Get().unscaledDeltaTime());
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  InputView view;
  view.cursor = input.cursor();
  // The gamepad cursor wins over the mouse, whose position is used only if the last input was a
  // pointer and the mouse is inside the window.
  if (view.cursor)
    view.pointer = view.cursor;
  else if (pointerInput && mouseInWindow)
    view.pointer = lastMouse;
  view.drivingButtons = pointerInput;
  ui->Draw(ImGui::GetBackgroundDrawList(), mapping, engine::Engine::Get().unscaledTime(), view);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// A failed Open does not throw; it leaves ok() false, and the caller has to ask before the first
// Frame.
DesktopSession::DesktopSession(const DesktopOptions& options) : impl_(std::make_unique<Impl>(options)) {
  impl_->ok = impl_->Open();
}

DesktopSession::~DesktopSession() = default;

bool DesktopSession::ok() const {
  return impl_->ok;
}

// The order matters: events come first so that input.Update and the tick see this frame's input,
// and sound follows the tick so that it matches the voices as they now stand. A quit is looked for
// after the events and again after the tick; either way nothing more is drawn.
bool DesktopSession::Frame(double dt) {
  auto& eng = engine::Engine::Get();
  impl_->PollEvents();
  if (eng.quitRequested()) return false;
  impl_->input.Update(static_cast<float>(dt));
  eng.Tick(dt);
  if (eng.quitRequested()) return false;
  impl_->audio->Frame(dt);
  impl_->Draw();
  return true;
}

void DesktopSession::Draw() {
  impl_->Draw();
}
void DesktopSession::Present() {
  impl_->window.Swap();
}
void DesktopSession::WaitForGpu() {
  glFinish();
}

bool DesktopSession::Screenshot(const std::string& path) {
  impl_->UpdateMapping();
  return SaveScreenshot(path, impl_->dw, impl_->dh);
}

DesktopSession::DrawCounts DesktopSession::lastDrawCounts() const {
  const Renderer::Stats s = impl_->renderer->lastStats();
  return {s.drawCalls, s.triangles, s.shadowTriangles};
}

const DesktopSettings& DesktopSession::settings() const {
  return impl_->settings;
}

int RunDesktop(const DesktopOptions& options) {
  const bool screenshot = !options.screenshotPath.empty();
  // Without any display a screenshot is still drawn, by SDL's offscreen driver (EGL on Mesa).
  if (screenshot && !DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);

  int exitCode = 0;
  {
    DesktopSession session(options);
    if (!session.ok()) {
      engine::Engine::Get().Quit();
      return 1;
    }
    // Screenshots and timed runs go as fast as they can, in steps of 1/60 s, so they come out the same.
    const bool timed = screenshot || options.frames > 0;
    // A screenshot without a frame count gets one frame; otherwise 0 means no limit.
    const int frames = screenshot && options.frames <= 0 ? 1 : options.frames;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (int frame = 1;; ++frame) {
      const Clock::time_point now = Clock::now();
      // A real step runs from one frame's start to the next, so the swap and the sleep count. The
      // clamp keeps a stall from becoming one great leap: after hanging for 3 seconds the game
      // advances 0.5 s.
      const double dt = timed ? 1.0 / 60 : std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.5);
      last = now;
      if (!session.Frame(dt)) break;
      const bool lastFrame = frames > 0 && frame >= frames;
      // Must come before Present, while the back buffer is intact. A failed write shows up in the
      // exit code, and the loop still ends normally.
      if (lastFrame && screenshot && !session.Screenshot(options.screenshotPath)) exitCode = 1;
      session.Present();
      if (lastFrame) break;
      const int cap = session.settings().frameCap;
      if (cap > 0 && !timed) {
        // Counted from the frame's start: with a cap of 60 the next frame is due 16.7 ms after
        // now, so one that took 10 ms sleeps for about 6.7 ms. A frame already late does not wait.
        const auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
        if (due > Clock::now()) std::this_thread::sleep_until(due);
      }
    }
  }
  engine::Engine::Get().Quit();  // behaviours hear OnApplicationQuit (and save) however the loop ended
  return exitCode;
}

}  // namespace frontend
