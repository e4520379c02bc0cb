// SPDX-License-Identifier: Zlib
/// @file
/// A loaded sound as a game holds it: each play gets an id for stopping it or changing it later.
#ifndef KIVSOUND_H
#define KIVSOUND_H

class CKivSound;

/// A sound from CKivSystem::LoadSound(). The system owns it and destroys it with itself; a game never
/// deletes one. Up to 50 plays of one sound sound at once; one more stops one of them to make room.
/// A sound that failed to load, or a system without audio, plays nothing: Play() returns -1 and every
/// call with an id does nothing. Every play sounds at the player's master volume, and not at all while
/// all sound is muted; all sound pauses while the game is paused or in the background.
class IKivSound
{
  public:
    CKivSound* mpcObject; ///< Engine-side: the sound this handle stands for.

    /// Engine-side: made by the system's sound manager, never by a game.
    explicit IKivSound(CKivSound* pcObject) : mpcObject(pcObject) {}
    /// Plays the sound once from its start. @p fVolume from 0 (silent) to 1 (full), @p fPan from -1
    /// (left) through 0 (centre) to 1 (right); values beyond are clamped.
    /// @return the play's id, for this sound's other calls: 0 or more, never that of another of its
    /// plays still held; or -1 when nothing plays.
    int Play(float fVolume, float fPan);
    /// As Play(), but repeats until stopped.
    int PlayLooped(float fVolume, float fPan);
    /// Stops the play with that id; nothing for -1 or an id that ended already.
    void Stop(int iId);
    /// Stops every play of this sound.
    void StopAll();
    /// Changes a play's volume, 0 to 1 (clamped); nothing once it has ended.
    void SetVolume(int iId, float fVolume);
    /// Changes a play's pan, -1 left to 1 right (clamped); nothing once it has ended.
    void SetPan(int iId, float fPan);
    /// Whether the play with that id is still sounding; false once it ended or was stopped, and for -1.
    /// A play held by the game's pause counts as playing.
    bool RetIsPlaying(int iId);
};

#endif
