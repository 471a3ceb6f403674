// The window's sound: WAV clips mixed into SDL's own audio device, opened only while something
// is to be heard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qlx::sdl {

class SoundMixer {
 public:
  SoundMixer() = default;
  ~SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Opens the default device (false, with `error` saying why, when there is none). The clips
  // loaded before are kept in the device's format, which does not change.
  bool Open(std::string& error);
  // Stops every voice and closes the device; SDL's audio thread ends with it.
  void Close();
  bool isOpen() const { return device_ != 0; }

  // Reads a WAV file's bytes into the device's format under `name`. False, with `error`, for
  // bytes that are not a WAV file SDL can read.
  bool Load(const std::string& name, std::string_view wav, std::string& error);
  bool Loaded(const std::string& name) const { return clips_.contains(name); }

  // Starts the clip `name` on a voice of its own and returns the voice's number (0 when the
  // device is closed or the clip unknown). Volume 0 to 1.
  int Play(const std::string& name, float volume, bool loop);
  void Stop(int voice);
  bool Playing(int voice) const;
  bool AnyPlaying() const;

  // Frames of one period of the device: it wakes its thread once per period while open.
  static constexpr int kPeriodFrames = 2048;

 private:
  struct Voice {
    int id;
    const std::vector<std::uint8_t>* samples;
    std::size_t at;
    int volume;  // 0 to SDL_MIX_MAXVOLUME
    bool loop;
  };
  static void Fill(void* self, std::uint8_t* stream, int length);
  void Mix(std::uint8_t* stream, int length);

  std::uint32_t device_ = 0;
  std::unordered_map<std::string, std::vector<std::uint8_t>> clips_;
  std::vector<Voice> voices_;  // read and changed under the device's lock
  int next_voice_ = 1;
};

}  // namespace qlx::sdl
