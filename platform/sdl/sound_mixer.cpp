// Mixing in SDL's audio callback: every voice added into the period with SDL_MixAudioFormat.
// The game's sounds are WAV files, which SDL reads and converts itself, so the mixer library and
// the codecs it links are not needed.
#include "platform/sdl/sound_mixer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace qlx::sdl {

namespace {

// The one format of the device and of every loaded clip: SDL converts to the hardware's.
constexpr int kRate = 44100;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr Uint8 kChannels = 2;
constexpr std::size_t kFrameBytes = 2 * kChannels;

}  // namespace

SoundMixer::~SoundMixer() {
  Close();
}

bool SoundMixer::Open(std::string& error) {
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = kFormat;
  want.channels = kChannels;
  want.samples = kPeriodFrames;
  want.callback = &SoundMixer::Fill;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SoundMixer::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for the callback to return
  device_ = 0;
  voices_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundMixer::Load(const std::string& name, std::string_view wav, std::string& error) {
  SDL_RWops* in = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(in, 1, &spec, &buffer, &length) == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, kFormat, kChannels, kRate) <
      0) {
    error = SDL_GetError();
    SDL_FreeWAV(buffer);
    return false;
  }
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(length) *
                                    static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::copy(buffer, buffer + length, samples.begin());
  SDL_FreeWAV(buffer);
  if (cvt.needed != 0) {
    cvt.buf = samples.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      return false;
    }
    samples.resize(static_cast<std::size_t>(cvt.len_cvt));
  }
  samples.resize(samples.size() - samples.size() % kFrameBytes);
  if (samples.empty()) {
    error = "the file holds no sound";
    return false;
  }
  // A clip may be loaded again while it plays: the voices keep pointing at the old samples
  // until they are replaced under the lock.
  if (device_ != 0) SDL_LockAudioDevice(device_);
  std::erase_if(voices_, [&](const Voice& v) { return v.samples == &clips_[name]; });
  clips_[name] = std::move(samples);
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
  return true;
}

int SoundMixer::Play(const std::string& name, float volume, bool loop) {
  const auto clip = clips_.find(name);
  if (device_ == 0 || clip == clips_.end()) return 0;
  const int level =
      static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME));
  const int id = next_voice_++;
  SDL_LockAudioDevice(device_);
  voices_.push_back({id, &clip->second, 0, level, loop});
  SDL_UnlockAudioDevice(device_);
  return id;
}

void SoundMixer::Stop(int voice) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
  SDL_UnlockAudioDevice(device_);
}

bool SoundMixer::Playing(int voice) const {
  if (device_ == 0) return false;
  SDL_LockAudioDevice(device_);
  const bool playing = std::any_of(voices_.begin(), voices_.end(),
                                   [voice](const Voice& v) { return v.id == voice; });
  SDL_UnlockAudioDevice(device_);
  return playing;
}

bool SoundMixer::AnyPlaying() const {
  if (device_ == 0) return false;
  SDL_LockAudioDevice(device_);
  const bool playing = !voices_.empty();
  SDL_UnlockAudioDevice(device_);
  return playing;
}

void SoundMixer::Fill(void* self, std::uint8_t* stream, int length) {
  static_cast<SoundMixer*>(self)->Mix(stream, length);
}

// On SDL's audio thread, with the device locked.
void SoundMixer::Mix(std::uint8_t* stream, int length) {
  std::fill(stream, stream + length, std::uint8_t{0});  // silence in a signed format
  const auto period = static_cast<std::size_t>(length);
  for (Voice& voice : voices_) {
    std::size_t done = 0;
    while (done < period) {
      const std::size_t left = voice.samples->size() - voice.at;
      const std::size_t n = std::min(left, period - done);
      SDL_MixAudioFormat(stream + done, voice.samples->data() + voice.at, kFormat,
                         static_cast<Uint32>(n), voice.volume);
      done += n;
      voice.at += n;
      if (voice.at < voice.samples->size()) break;
      if (!voice.loop) break;
      voice.at = 0;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size(); });
}

}  // namespace qlx::sdl
