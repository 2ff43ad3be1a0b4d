#pragma once
// The game's own sounds, synthesised. tools/soundgen writes them to content/sounds as WAV files
// (the files the scenes use); a test checks the files still match what this code makes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

struct GameSound {
  std::string file;  // under content/, e.g. "sounds/impact.wav"
  std::function<std::shared_ptr<AudioClip>()> make;
};

const std::vector<GameSound>& GameSounds();

std::shared_ptr<AudioClip> MakeImpactSound();
std::shared_ptr<AudioClip> MakeCannonSound();
std::shared_ptr<AudioClip> MakeGunBurstSound();
std::shared_ptr<AudioClip> MakeExplosionSound();
std::shared_ptr<AudioClip> MakeScreamSound();
std::shared_ptr<AudioClip> MakeTeleportSound();
std::shared_ptr<AudioClip> MakeMusicLoop();
std::shared_ptr<AudioClip> MakeBellSound();
std::shared_ptr<AudioClip> MakeDoorCreakSound();
std::shared_ptr<AudioClip> MakeThrowSound();
std::shared_ptr<AudioClip> MakeClickSound();
std::shared_ptr<AudioClip> MakeGameMusicLoop();

}  // namespace engine::audio
