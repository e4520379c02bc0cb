// SPDX-License-Identifier: Zlib
// The level generator: see levelgen.h.
#include "levelgen.h"
#include "levelprove_internal.h"
#include "gameobject_reverse.h"
#include "gameobject_turret.h"
#include "ingame.h"
#include "link.h"
#include <kiv/kivcommandline.h>
#include <kiv/kivfile.h>
#include <kiv/kivplayer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace zublevel
{
namespace
{
// splitmix64: the same numbers from the same seed on every system.
struct SRandom
{
    uint64_t iState;
    explicit SRandom(uint64_t iSeed) : iState(iSeed) {}
    uint64_t Next()
    {
        uint64_t z = (iState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform enough in [iLo, iHi]: the ranges are tiny against 2^64.
    int Range(int iLo, int iHi)
    {
        return iLo + static_cast<int>(Next() % static_cast<uint64_t>(iHi - iLo + 1));
    }
    int Sign() { return (Next() >> 63) ? -1 : 1; }
};

// Intensity runs from 0 to kiFull: every parameter of a family goes from its gentle value to its fierce
// one along it, in integers, about as the shipped levels of the family do; up to kiMostIntensity it goes
// on past them, kept within what the checker calls plausible.
const int kiFull = 1000;
const int kiMostIntensity = 2000;
int Lerp(int iFrom, int iTo, int iIntensity)
{
    return iFrom + ((iTo - iFrom) * iIntensity + (iTo > iFrom ? kiFull / 2 : -kiFull / 2)) / kiFull;
}

// A number of hundredths (or thousandths) as the script writes it: fixed decimals, no locale.
std::string Fixed(int iValue, int iDecimals)
{
    int iScale = iDecimals == 3 ? 1000 : 100;
    int iAbs = std::abs(iValue);
    char sz[32];
    snprintf(sz, sizeof(sz), "%s%d.%0*d", iValue < 0 ? "-" : "", iAbs / iScale, iDecimals, iAbs % iScale);
    return sz;
}

struct SPoint
{
    int x, y;
};

// A script and the places of its objects, as it is written.
struct SScript
{
    std::string sText;
    std::vector<SPoint> asTurrets;
    std::vector<SPoint> asObjects; // every object, turrets too

    void Line(const std::string& s) { sText += s + "\n"; }
    void Timer(const char* szName, SPoint p, int iHundredths, const std::string& sTriggers)
    {
        Line(std::string("timer ") + szName + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
             Fixed(iHundredths, 2) + " " + sTriggers);
        asObjects.push_back(p);
    }
    void Turret(const std::string& sName, SPoint p, int iHundredths, int iBarrels)
    {
        Line("turret " + sName + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
             Fixed(iHundredths, 2) + " " + std::to_string(iBarrels));
        asTurrets.push_back(p);
        asObjects.push_back(p);
    }
    void Reverse(const char* szName, SPoint p)
    {
        Line(std::string("reverse ") + szName + " " + std::to_string(p.x) + " " + std::to_string(p.y));
        asObjects.push_back(p);
    }
    void Link(const std::string& sFrom, const std::string& sTo) { Line("link " + sFrom + " " + sTo); }
};

// The corners where the shipped levels keep their clocks, clear of the time bar (y 40 to 60 between x
// 50 and 430) with their blips.
const SPoint kcTopLeft = {20, 100}, kcTopRight = {460, 100}, kcBottomLeft = {20, 600},
             kcBottomRight = {460, 600};

// A turret's place: in the field with its barrels, below the time bar, far enough from the ship's
// start that the first volleys give it room, and apart from the objects already placed.
SPoint PlaceTurret(SRandom& cRandom, const SScript& sScript, int iMinStart = 150)
{
    for (int iTry = 0; iTry < 200; ++iTry)
    {
        SPoint p = {cRandom.Range(4, 44) * 10, cRandom.Range(9, 56) * 10};
        int dx = p.x - 240, dy = p.y - 480;
        bool bOk = dx * dx + dy * dy >= iMinStart * iMinStart;
        for (const SPoint& q : sScript.asObjects)
            bOk = bOk && (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) >= 60 * 60;
        if (bOk)
            return p;
    }
    return {240, 200};
}

// Keeps a level's turret speed from turning it exactly still.
int Turning(SRandom& cRandom, int iHundredths)
{
    return cRandom.Sign() * std::max(iHundredths, 5);
}

int Jitter(SRandom& cRandom, int iValue, int iBy, int iMin)
{
    return std::max(iMin, iValue + cRandom.Range(-iBy, iBy));
}

const int kiBarrelsMax = zubrules::kiPlausibleBarrels;
const int kiTimerMax = static_cast<int>(kdMaxTimerSpeed * 100.0);

int Barrels(int i)
{
    return std::min(kiBarrelsMax, i);
}
int TimerSpeed(int i)
{
    return std::min(kiTimerMax, i);
}

// The families below draw from the generator one statement at a time, never two draws among one call's
// arguments: compilers work arguments out in different orders.

// Rings from a turning turret on a steady clock, and from a second on the same clock.
std::string Rings(SScript& s, SRandom& r, int x)
{
    // A volley lies on its turret for about a sixth of a second: a clock quicker than about 4 would bury
    // the turret for more than the checker allows. Past that, more barrels and more turning.
    int iClock = std::min(390, Jitter(r, Lerp(140, 420, x), 8, 100));
    int n1 = Barrels(Jitter(r, Lerp(8, 30, x), 1, 4));
    int w1 = Turning(r, Jitter(r, Lerp(25, 70, x), 4, 5));
    s.Timer("clock", kcTopLeft, iClock, "10");
    s.Turret("gun", PlaceTurret(r, s), w1, n1);
    s.Link("clock", "gun");
    if (x >= 150)
    {
        int n2 = Barrels(Jitter(r, Lerp(8, 24, x), 1, 4));
        s.Turret("two", PlaceTurret(r, s), -w1, n2);
        s.Link("clock", "two");
    }
    return "rings of " + std::to_string(n1) + " from turning turrets";
}

// Arms drawn by a quick clock, turned back now and then, and a second spinner against the first.
std::string Spirals(SScript& s, SRandom& r, int x)
{
    int iClock = TimerSpeed(Jitter(r, Lerp(1400, 2000, x), 50, 1000));
    int w = Turning(r, Jitter(r, Lerp(100, 170, x), 8, 60));
    // Volleys a tenth of a second apart lie on the turret together: more than 4 barrels would bury it.
    int b = std::min(4, Lerp(3, 7, x));
    s.Timer("clock", kcTopLeft, iClock, "111");
    s.Turret("spin", PlaceTurret(r, s), w, b);
    s.Link("clock", "spin");
    bool bFlip = x >= 150;
    if (bFlip)
    {
        s.Timer("flip", kcTopRight, Jitter(r, Lerp(70, 130, x), 6, 40), "10");
        s.Reverse("back", {460, 160});
        s.Link("flip", "back");
        s.Link("back", "spin");
    }
    if (x >= 450)
    {
        s.Turret("low", PlaceTurret(r, s), -w, b);
        s.Link("clock", "low");
        if (bFlip)
            s.Link("back", "low");
    }
    // Fiercer still: a third spinner, turning with the first.
    if (x >= 1000)
    {
        s.Turret("high", PlaceTurret(r, s), w, b);
        s.Link("clock", "high");
        if (bFlip)
            s.Link("back", "high");
    }
    return std::string("arms drawn by a quick clock") + (bFlip ? ", turned back now and then" : "");
}

// A row or column of guns swung together by a second clock; the gaps between their volleys are the way.
std::string Curtains(SScript& s, SRandom& r, int x)
{
    int iSide = r.Range(0, 3); // 0 the foot, 1 the head, 2 the left edge, 3 the right edge
    // More guns than 7 would stand in each other's fire, and eight shots at once pass the mix's
    // headroom: past that, more barrels and a quicker clock.
    int n = std::min(7, Lerp(5, 8, x));
    int iClock = Jitter(r, Lerp(240, 440, x), 10, 150);
    int iSwing = Jitter(r, Lerp(140, 240, x), 8, 80);
    int w = Jitter(r, Lerp(75, 120, x), 4, 40);
    int b = Lerp(3, 5, x);
    SPoint cClock = iSide == 3 ? kcTopLeft : iSide == 2 ? kcTopRight : iSide == 1 ? kcBottomLeft : kcTopLeft;
    SPoint cSwing = iSide == 3   ? kcBottomLeft
                    : iSide == 2 ? kcBottomRight
                    : iSide == 1 ? kcBottomRight
                                 : kcTopRight;
    SPoint cSway = {cSwing.x, cSwing.y + (cSwing.y < 320 ? 60 : -60)};
    s.Timer("clock", cClock, iClock, "1010");
    s.Timer("swing", cSwing, iSwing, "10");
    s.Reverse("sway", cSway);
    s.Link("swing", "sway");
    for (int i = 0; i < n; ++i)
    {
        SPoint p;
        if (iSide < 2)
            p = {40 + (400 * i + (n - 1) / 2) / (n - 1), iSide == 0 ? 620 : 100};
        else
            p = {iSide == 2 ? 20 : 460, 170 + (360 * i + (n - 1) / 2) / (n - 1)};
        std::string sName = "w" + std::to_string(i);
        s.Turret(sName, p, w, b);
        s.Link("clock", sName);
        s.Link("sway", sName);
    }
    return std::string(iSide < 2 ? "a row" : "a column") +
           " of guns swinging together; slip through the gaps";
}

// Single streams swept back and forth by a reversing clock.
std::string Wipers(SScript& s, SRandom& r, int x)
{
    s.Timer("rapid", kcTopLeft, TimerSpeed(Jitter(r, Lerp(1600, 2000, x), 40, 1000)), "111");
    s.Timer("wipe", kcTopRight, Jitter(r, Lerp(110, 180, x), 6, 60), "10");
    s.Reverse("back", {460, 160});
    s.Link("wipe", "back");
    int n = 2 + (x >= 350) + (x >= 800) + (x >= 1400);
    int iSign = r.Sign();
    for (int i = 0; i < n; ++i)
    {
        std::string sName(1, static_cast<char>('a' + i));
        int w = iSign * Jitter(r, Lerp(130, 190, x), 10, 60);
        iSign = -iSign;
        int b = r.Range(0, kiFull - 1) < x ? 2 : 1;
        s.Turret(sName, PlaceTurret(r, s), w, b);
        s.Link("rapid", sName);
        s.Link("back", sName);
    }
    return "streams of bullets swept back and forth";
}

// Many barrels on a slow clock, and a second burst on the off beat.
std::string Bursts(SScript& s, SRandom& r, int x)
{
    int iClock = Jitter(r, Lerp(120, 230, x), 6, 80);
    int w = Turning(r, Jitter(r, Lerp(12, 30, x), 2, 5));
    s.Timer("slow", kcTopLeft, iClock, "1");
    int n = Barrels(Jitter(r, Lerp(30, 64, x), 2, 8));
    s.Turret("burst", PlaceTurret(r, s), w, n);
    s.Link("slow", "burst");
    if (x >= 150)
    {
        s.Timer("slow2", kcBottomRight, iClock * 9 / 10, "01");
        int n2 = Barrels(Jitter(r, Lerp(24, 56, x), 2, 8));
        s.Turret("side", PlaceTurret(r, s), w < 0 ? 15 : -15, n2);
        s.Link("slow2", "side");
    }
    return "many barrels on a slow clock";
}

// A steady ring, then a slow clock whose firing blips come late joins in for the second half.
std::string Finales(SScript& s, SRandom& r, int x)
{
    // As rings: a quicker clock would bury the turrets.
    int iClock = std::min(390, Jitter(r, Lerp(180, 400, x), 8, 100));
    int w = Turning(r, Jitter(r, Lerp(30, 65, x), 4, 10));
    s.Timer("clock", kcTopLeft, iClock, "10");
    int n = Barrels(Jitter(r, Lerp(10, 26, x), 1, 4));
    s.Turret("base", PlaceTurret(r, s), w, n);
    s.Link("clock", "base");
    // One turn of the late clock lasts the level: 40 blips of about 1.1 s, the last iLate of them firing.
    // A blip each 1.1 s buries the late turret for a share of its blips; past 28 of 40 for too long.
    int iLate = std::min(28, Jitter(r, Lerp(10, 26, x), 1, 4));
    s.Line("timer late 460 100 0.1396 " + std::string(40 - iLate, '0') + std::string(iLate, '1'));
    s.asObjects.push_back(kcTopRight);
    int n2 = Barrels(Jitter(r, Lerp(16, 40, x), 1, 6));
    s.Turret("finale", PlaceTurret(r, s), w < 0 ? 40 : -40, n2);
    s.Link("late", "finale");
    return "a steady ring, then a late clock joins in";
}

// Rows of still guns along the foot and the head firing walls across the field on a beat; two groups of
// them are silent on each beat, and the silent pair moves along the row and back: walk the gap.
std::string Gates(SScript& s, SRandom& r, int x)
{
    const int kiGroups = 5, kiPerGroup = 4, kiGuns = kiGroups * kiPerGroup;
    // Two neighbouring groups are silent on each beat, the pair moving one group a beat along the row
    // and back: 0 1 2 3 2 1.
    const int kiBeats = 6;
    const int kaiGap[kiBeats] = {0, 1, 2, 3, 2, 1};
    // One beat lasts iBeat hundredths of a second; the beats are one turn of each group's clock.
    int iBeat = Jitter(r, Lerp(320, 110, x), 4, 60);
    int iSpeed = (62832 + kiBeats / 2 * iBeat) / (kiBeats * iBeat); // 2 pi / the turn, in hundredths
    bool bReverse = r.Sign() < 0;
    // Each beat is cut in kiSlots: group g fires in its slot g, the sprinkler in the last, so that no
    // more than one group's eight guns sound at once (more would pass the mix's headroom); the wall
    // comes as a quick staircase along the row.
    const int kiSlots = kiGroups + 1;
    for (int g = 0; g < kiGroups; ++g)
    {
        std::string sPattern;
        const int iGroup = bReverse ? kiGroups - 1 - g : g;
        for (int k = 0; k < kiBeats; ++k)
            for (int iSlot = 0; iSlot < kiSlots; ++iSlot)
                sPattern += iSlot == g && kaiGap[k] != iGroup && kaiGap[k] + 1 != iGroup ? '1' : '0';
        std::string sClock = "beat" + std::to_string(g);
        s.Timer(sClock.c_str(), {20 + 110 * g, 600}, iSpeed, sPattern);
        for (int i = 0; i < kiPerGroup; ++i)
        {
            int iGun = g * kiPerGroup + i;
            std::string sName = "g" + std::to_string(iGun);
            const int iX = 12 + (456 * iGun + (kiGuns - 1) / 2) / (kiGuns - 1);
            s.Turret(sName, {iX, 630}, 0, 1);
            s.Link(sClock, sName);
            // The same wall from the head, its barrel up leaving at once: no edge to flee to.
            std::string sHead = "h" + std::to_string(iGun);
            s.Turret(sHead, {iX, 90}, 0, 2);
            s.Link(sClock, sHead);
        }
    }
    // Fiercer: a turning gun above on the same beat, rings to dodge while walking the gap.
    if (x >= 500)
    {
        int n = Lerp(2, 10, x);
        int w = Turning(r, Jitter(r, 50, 5, 20));
        s.Timer("ring", kcTopLeft, iSpeed * kiBeats, std::string(kiSlots - 1, '0') + "1");
        s.Turret("sprinkler", PlaceTurret(r, s, 250), w, n);
        s.Link("ring", "sprinkler");
    }
    return "walls of fire from the foot and the head on a beat; walk the gap along the row";
}

// Guns along the left and the right edge firing across the field at each other, the two sides on
// alternate beats of one clock; each side's barrels sweep a fan into the field and back, the two fans
// turning against each other, so the crossings move.
std::string Crossfire(SScript& s, SRandom& r, int x)
{
    // More guns a side would sound too many shots at once: past that, more barrels and a quicker clock.
    int n = std::min(5, Lerp(3, 5, x));
    int b = std::min(6, Lerp(1, 3, x));
    int iClock = TimerSpeed(Jitter(r, Lerp(300, 620, x), 12, 150));
    // One reverse a turn of the swing: the fan turns for one turn of it, then back.
    int iSwing = Jitter(r, Lerp(120, 200, x), 8, 60);
    // From a bit over half to nine tenths of a half turn a sweep: from straight up to nearly straight
    // down at the widest.
    int iFan = r.Range(28, 45);
    int w = std::max(5, iSwing * iFan / 100);
    // The columns stand along a stretch of the edges, high or low, and either side the lower: layouts
    // whose bullets fly in other places.
    int iSpan = r.Range(18, 36) * 10;
    int iTop = r.Range(15, 53 - iSpan / 10) * 10;
    int iLower = r.Sign();
    s.Timer("left", kcTopLeft, iClock, "10");
    s.Timer("right", kcTopRight, iClock, "01");
    s.Timer("swing", kcBottomLeft, iSwing, "01");
    s.Reverse("sway", {kcBottomLeft.x, kcBottomLeft.y - 60});
    s.Link("swing", "sway");
    // One column sits half a gap lower than the other: the lines cross between the guns.
    const int iGap = (iSpan - 30) / (n - 1);
    const int iLeftTop = iTop + (iLower < 0 ? 30 : 0), iRightTop = iTop + (iLower < 0 ? 0 : 30);
    for (int i = 0; i < n; ++i)
    {
        std::string sLeft = "l" + std::to_string(i), sRight = "r" + std::to_string(i);
        s.Turret(sLeft, {20, iLeftTop + iGap * i}, w, b);
        s.Link("left", sLeft);
        s.Link("sway", sLeft);
        s.Turret(sRight, {460, iRightTop + iGap * i}, -w, b);
        s.Link("right", sRight);
        s.Link("sway", sRight);
    }
    return "guns on both edges firing across each other on alternate beats";
}

typedef std::string (*FFamily)(SScript&, SRandom&, int);
const FFamily kafFamilies[kiGenFamilies] = {Rings,  Spirals, Curtains, Wipers,
                                            Bursts, Finales, Gates,    Crossfire};

// The difficulty a family reaches, in hundredths, at intensities 0, 500, ... kiMostIntensity: measured
// over a few seeds, only to choose which intensity to try next.
const int kiTableStep = 500;
const int kiTablePoints = kiMostIntensity / kiTableStep + 1;
const int kaaiTable[kiGenFamilies][kiTablePoints] = {
    {15, 157, 360, 600, 900},   {175, 690, 1030, 1230, 1420}, {85, 200, 350, 510, 710},
    {140, 270, 650, 900, 950},  {60, 290, 500, 670, 760},     {65, 210, 420, 630, 830},
    {200, 400, 600, 800, 1000}, {50, 93, 231, 380, 600},
};

int TableAt(const int* aiTable, int x)
{
    int i = std::min(x / kiTableStep, kiTablePoints - 2);
    return aiTable[i] + (aiTable[i + 1] - aiTable[i]) * (x - i * kiTableStep) / kiTableStep;
}

// The intensity at which the table reaches iDifficulty (the table rises).
int TableInverse(const int* aiTable, int iDifficulty)
{
    if (iDifficulty <= aiTable[0])
        return 0;
    for (int i = 0; i + 1 < kiTablePoints; ++i)
        if (iDifficulty <= aiTable[i + 1])
            return i * kiTableStep + (iDifficulty - aiTable[i]) * kiTableStep / (aiTable[i + 1] - aiTable[i]);
    return kiMostIntensity;
}

// A hundredth of the tool's difficulty figure, as the tool prints it: the same on every system that
// prints the same figures.
int Hundredths(double d)
{
    return static_cast<int>(std::lround(d * 100.0));
}

bool WriteText(const std::string& sPath, const std::string& sText)
{
    return KivWriteFileAtomically(sPath, sText);
}

// The samples of one of the game's sounds, 16-bit mono as the sound tool makes them; empty when the
// file is not one.
std::vector<int> ReadSamples(const std::string& sPath)
{
    std::vector<int> ai;
    std::string s;
    if (!KivReadSmallFile(sPath, s, 16u << 20) || s.size() < 12 || s.compare(0, 4, "RIFF") != 0 ||
        s.compare(8, 4, "WAVE") != 0)
        return ai;
    auto U16 = [&](size_t i)
    { return static_cast<unsigned>(static_cast<uint8_t>(s[i]) | static_cast<uint8_t>(s[i + 1]) << 8); };
    auto U32 = [&](size_t i) { return U16(i) | U16(i + 2) << 16; };
    bool bFormat = false;
    for (size_t i = 12; i + 8 <= s.size();)
    {
        const size_t iSize = U32(i + 4), iBody = i + 8;
        if (iSize > s.size() - iBody)
            break;
        if (s.compare(i, 4, "fmt ") == 0 && iSize >= 16)
            bFormat = U16(iBody) == 1 && U16(iBody + 2) == 1 && U16(iBody + 14) == 16;
        else if (s.compare(i, 4, "data") == 0 && bFormat)
        {
            for (size_t j = 0; j + 1 < iSize; j += 2)
                ai.push_back(static_cast<int16_t>(U16(iBody + j)));
            return ai;
        }
        i = iBody + iSize + (iSize & 1);
    }
    return ai;
}

int Peak(const std::vector<int>& ai)
{
    int iPeak = 0;
    for (int i : ai)
        iPeak = std::max(iPeak, std::abs(i));
    return iPeak;
}

// The sounds of the mix, read once.
struct SMixSounds
{
    std::vector<int> aiFire, aiReverse;
    int iVoice = 0;
    std::string sError;
};

const SMixSounds& MixSounds()
{
    static SMixSounds s;
    static bool bRead = false;
    if (bRead)
        return s;
    bRead = true;
    s.aiFire = ReadSamples(KivRetDataPath("Audio/Fire.wav"));
    s.aiReverse = ReadSamples(KivRetDataPath("Audio/Reverse.wav"));
    if (s.aiFire.empty() || s.aiReverse.empty())
        s.sError = "Audio/Fire.wav or Audio/Reverse.wav cannot be read as a 16-bit mono sound";
    // A voice may fall on any moment of play: the title's and the levels' own.
    for (const char* sz : {"Audio/AndIllKillAnyone.WAV", "Audio/Fight.WAV", "Audio/TimerFinished.wav",
                           "Audio/IsThatYourBest.WAV", "Audio/YourSkillsAreSuperior.wav",
                           "Audio/EvenIfYouWentAndPracticed.wav", "Audio/ThePowerOfTheChampion.wav"})
    {
        std::vector<int> ai = ReadSamples(KivRetDataPath(sz));
        if (ai.empty() && s.sError.empty())
            s.sError = std::string(sz) + " cannot be read as a 16-bit mono sound";
        s.iVoice = std::max(s.iVoice, Peak(ai));
    }
    return s;
}

// The bullets' shapes of the shipped levels (Levels/Level000.txt on, as the game finds them), made
// once; sNote says so when there are none.
struct SShipped
{
    std::vector<std::string> asNames;
    std::vector<std::vector<double>> aadShapes;
    std::string sNote;
};

const SShipped& ShippedShapes(CHeadlessGame& cGame)
{
    static SShipped s;
    static bool bRead = false;
    if (bRead)
        return s;
    bRead = true;
    SRecording sRec;
    for (int i = 0; i < 1000; ++i)
    {
        char szName[32];
        snprintf(szName, sizeof(szName), "Levels/Level%03d.txt", i);
        const std::string sPath = KivRetDataPath(szName);
        if (!KivRetPathExists(sPath))
            break;
        cGame.Record(sPath, sRec, [](int) { return true; });
        if (sRec.iSteps == 0)
            continue;
        s.asNames.push_back(szName);
        s.aadShapes.push_back(MeasureBullets(sRec).adShape);
    }
    if (s.asNames.empty())
        s.sNote = "no shipped levels (Levels/Level000.txt on) were found to keep apart from";
    return s;
}
} // namespace

int LoudestMoment(CHeadlessGame& cGame, const std::string& sPath, std::string& sError)
{
    const SMixSounds& sSounds = MixSounds();
    if (!sSounds.sError.empty())
    {
        sError = sSounds.sError;
        return -1;
    }
    // The plays of each sound at each step, from the game's own messages: every trigger waiting after a
    // step reaches the objects its sender is linked to, and a turret it reaches fires with a shot's
    // sound, a reverse object with its own. An object reached twice in a step sounds once.
    const int kiSamplesPerStep = 441;         // 22050 a second, 50 steps
    std::vector<std::pair<int, int>> aiPlays; // shots and reverses, for each step
    std::vector<const CGameObject*> apcReached;
    SRecording sRec;
    cGame.Record(sPath, sRec,
                 [&](int)
                 {
                     int iShots = 0, iReverses = 0;
                     apcReached.clear();
                     for (int i = 0; gpcLevel && i < CLevel::iNumMessagesInQueue; ++i)
                     {
                         if (CLevel::sMessageQueue[i].iMessage != MESSAGE_TRIGGER)
                             continue;
                         for (SLinkNode* ps = gpcLevel->mpsLinks; ps; ps = ps->psNext)
                         {
                             const CGameObject* pcTo = ps->pcLink->mpcTo;
                             if (ps->pcLink->RetFrom() != CLevel::sMessageQueue[i].pcSender ||
                                 std::find(apcReached.begin(), apcReached.end(), pcTo) != apcReached.end())
                                 continue;
                             apcReached.push_back(pcTo);
                             iShots += dynamic_cast<const CGameObject_Turret*>(pcTo) != nullptr;
                             iReverses += dynamic_cast<const CGameObject_Reverse*>(pcTo) != nullptr;
                         }
                     }
                     aiPlays.push_back({iShots, iReverses});
                     return true;
                 });
    std::vector<int> aiMix(
        (aiPlays.size() + 1) * kiSamplesPerStep + sSounds.aiFire.size() + sSounds.aiReverse.size(), 0);
    for (size_t t = 0; t < aiPlays.size(); ++t)
    {
        const size_t iAt = t * kiSamplesPerStep;
        if (aiPlays[t].first)
            for (size_t i = 0; i < sSounds.aiFire.size(); ++i)
                aiMix[iAt + i] += aiPlays[t].first * sSounds.aiFire[i];
        if (aiPlays[t].second)
            for (size_t i = 0; i < sSounds.aiReverse.size(); ++i)
                aiMix[iAt + i] += aiPlays[t].second * sSounds.aiReverse[i];
    }
    return Peak(aiMix) + sSounds.iVoice;
}

namespace
{
// A plain decimal of at most iMaxLength characters (digits, and at most one point between digits), or
// -1 when the word is not one.
double PlainDecimal(const std::string& s, size_t iMaxLength)
{
    const bool bDecimal = !s.empty() && s.size() <= iMaxLength &&
                          s.find_first_not_of("0123456789.") == std::string::npos &&
                          std::count(s.begin(), s.end(), '.') <= 1 && s.front() != '.' && s.back() != '.';
    return bDecimal ? strtod(s.c_str(), nullptr) : -1.0;
}
} // namespace

int ReadGenerateWords(const std::vector<std::string>& asWords, size_t iFirst, SGenWords& rsWords,
                      std::string& sWhy)
{
    rsWords = SGenWords();
    std::string sDifficulty, sSeed;
    bool bFamily = false;
    for (size_t i = iFirst; i < asWords.size(); ++i)
    {
        const std::string& s = asWords[i];
        bool bHasValue = i + 1 < asWords.size();
        if (s == "--quiet")
            rsWords.bQuiet = true;
        else if (s == "--json")
            rsWords.bJson = true;
        else if (s == "--family" && bHasValue)
            rsWords.sFamily = asWords[++i], bFamily = true;
        else if (s == "--difficulty" && bHasValue)
            sDifficulty = asWords[++i];
        else if (s == "--seed" && bHasValue)
            sSeed = asWords[++i];
        else if (s == "--out" && bHasValue)
            rsWords.sOut = asWords[++i];
        else if (s == "--apart" && bHasValue && !asWords[i + 1].empty())
            rsWords.asApart.push_back(asWords[++i]);
        else if (s == "--panel-mean" && bHasValue)
        {
            // Two shares from 0 to 1, the first not above the second: "0.4-0.65".
            const std::string& sWindow = asWords[++i];
            const size_t iDash = sWindow.find('-');
            auto Share = [](const std::string& sShare, double& d)
            {
                d = PlainDecimal(sShare, 6);
                return d >= 0.0 && d <= 1.0;
            };
            if (iDash == std::string::npos || !Share(sWindow.substr(0, iDash), rsWords.dPanelLow) ||
                !Share(sWindow.substr(iDash + 1), rsWords.dPanelHigh) ||
                rsWords.dPanelLow > rsWords.dPanelHigh)
            {
                sWhy = "--panel-mean takes two shares from 0 to 1, the lower first: LOW-HIGH";
                return 2;
            }
        }
        else
        {
            sWhy = "unknown or incomplete argument " + s;
            return 2;
        }
    }
    if (GenFamilyIndex(rsWords.sFamily) < 0)
    {
        sWhy = !bFamily || rsWords.sFamily.empty()
                   ? "--family is missing"
                   : "unknown family '" + rsWords.sFamily +
                         "' (rings, spirals, curtains, wipers, bursts, finales, gates, crossfire)";
        return 2;
    }
    rsWords.dDifficulty = PlainDecimal(sDifficulty, 12);
    if (!(rsWords.dDifficulty >= 0.0 && rsWords.dDifficulty <= kdGenMaxDifficulty))
    {
        sWhy = "--difficulty takes a number from 0 to 30";
        return 2;
    }
    errno = 0;
    char* pEnd = nullptr;
    rsWords.iSeed = sSeed.empty() ? 0 : strtoull(sSeed.c_str(), &pEnd, 10);
    if (sSeed.empty() || sSeed.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE ||
        *pEnd)
    {
        sWhy = "--seed takes an unsigned integer (at most 18446744073709551615)";
        return 2;
    }
    if (rsWords.sOut.empty())
    {
        sWhy = "--out is missing";
        return 2;
    }
    return 0;
}

int GenFamilyIndex(const std::string& sFamily)
{
    for (int i = 0; i < kiGenFamilies; ++i)
        if (sFamily == kaszGenFamilies[i])
            return i;
    return -1;
}

double TurretCrowding(const SRecording& sRec, const std::vector<int32_t>& aiTrack, double dX, double dY)
{
    // A bullet leaving (x, y) straight outwards is the turret's own, just fired: it shows where the
    // turret is. Every other bullet near it hides it.
    const double kdOwnStep = 60.0 * 0.02;
    int iCrowded = 0, iSteps = 0;
    for (int t = kiFirstPlayStep; t <= sRec.iSteps && t < kiFirstPlayStep + kiPlaySteps; ++t)
    {
        int iNear = 0;
        const SHeadlessPoint* pc = sRec.Bullets(t);
        const SHeadlessPoint* pcBefore = sRec.Bullets(t - 1);
        const int32_t* piTrack = aiTrack.data() + sRec.aiFirst[t];
        for (int b = 0; b < sRec.Count(t); ++b)
        {
            double dx = pc[b].x - dX, dy = pc[b].y - dY;
            double dDistance = std::sqrt(dx * dx + dy * dy);
            if (dDistance >= kdGenCrowdReach)
                continue;
            bool bOwn = false;
            if (piTrack[b] < 0)
                bOwn = dDistance < 2.0 * kdOwnStep;
            else
            {
                double ex = pcBefore[piTrack[b]].x - dX, ey = pcBefore[piTrack[b]].y - dY;
                bOwn = std::fabs(dDistance - std::sqrt(ex * ex + ey * ey) - kdOwnStep) < 0.02;
            }
            iNear += !bOwn;
        }
        iCrowded += iNear > kiGenCrowdBullets;
        ++iSteps;
    }
    return iSteps ? static_cast<double>(iCrowded) / iSteps : 0.0;
}

bool GenerateLevel(CHeadlessGame& cGame, const SGenRequest& sRequest, SGenerated& sOut, std::string& sError)
{
    sOut = SGenerated();
    const int iFamily = GenFamilyIndex(sRequest.sFamily);
    if (iFamily < 0)
    {
        sError = "unknown family '" + sRequest.sFamily + "'";
        return false;
    }
    if (!(sRequest.dDifficulty >= 0.0 && sRequest.dDifficulty <= kdGenMaxDifficulty))
    {
        sError = "the difficulty must be from 0 to 30";
        return false;
    }
    if (sRequest.sScratchPath.empty())
    {
        sError = "no scratch file to prove candidates in";
        return false;
    }
    const int iWant = Hundredths(sRequest.dDifficulty);
    // Close enough to stop looking; close enough to give out.
    const int iStop = std::max(30, iWant / 8);
    // Asked for a panel's mean as well, the level is held to that, and to the difficulty more loosely:
    // families differ in how hard one difficulty is for the panel.
    const bool bWindow = sRequest.dPanelLow > 0.0 || sRequest.dPanelHigh < 1.0;
    const int iAccept = bWindow ? std::max(150, iWant / 2) : std::max(100, iWant / 4);

    char szHead[160];
    snprintf(szHead, sizeof(szHead), "# Generated: %s, difficulty %.1f, seed %llu", kaszGenFamilies[iFamily],
             sRequest.dDifficulty, static_cast<unsigned long long>(sRequest.iSeed));

    // The intensity is sought between bounds that move in as candidates are measured: a valid level
    // below the difficulty wanted, or a parkable one, raises the lower bound; one above it, one not
    // proven survivable by a player, or one with a turret among other bullets lowers the upper bound.
    // A candidate the checker finds a problem with (fire on the start, say) is tried again in another
    // layout.
    const int* aiTable = kaaiTable[iFamily];
    int iLo = 0, iHi = kiMostIntensity, iLoReached = -1, iHiReached = -1;
    int x = TableInverse(aiTable, iWant);
    int iBestGap = -1, iAtEnd = 0;
    std::string sLastWhy;

    CProver cProver;
    SOptions sOpt;
    sOpt.bJson = true; // prints nothing
    sOpt.bQuiet = true;
    sOpt.bStoredWitness = false;
    sOpt.bReaction = false; // information only: measured once, for the level given out
    SRecording sRec;
    sOpt.pcRecording = &sRec;
    // The shapes to keep apart from: the shipped levels', then the other levels asked for.
    const SShipped& sShipped = ShippedShapes(cGame);
    std::vector<std::vector<double>> aadApart = sShipped.aadShapes;
    std::vector<std::string> asApartNames = sShipped.asNames;
    if (!sShipped.sNote.empty())
        sOut.asNotes.push_back(sShipped.sNote);
    for (const std::string& sPath : sRequest.asApart)
    {
        const SLevelScript sApart = ParseLevelScript(sPath.c_str());
        if (sApart.eOpen == ELO_Opened)
            cGame.Record(sPath, sApart, sRec, [](int) { return true; });
        if (sApart.eOpen != ELO_Opened || sRec.iSteps == 0)
        {
            sError = "cannot play " + sPath + " to keep apart from it";
            return false;
        }
        aadApart.push_back(MeasureBullets(sRec).adShape);
        asApartNames.push_back(sPath.substr(sPath.find_last_of("/\\") + 1));
    }
    bool bMix = true;
    int iProblemsInARow = 0;
    for (int c = 0; c < sRequest.iMaxCandidates; ++c)
    {
        // Each candidate's layout from the seed and its number alone.
        SRandom cRandom(sRequest.iSeed * 0x100000001B3ull + static_cast<uint64_t>(iFamily) * 0x9E37ull +
                        static_cast<uint64_t>(c));
        cRandom.Next();
        SScript sScript;
        std::string sWhat = kafFamilies[iFamily](sScript, cRandom, x);
        std::string sText = std::string(szHead) + ": " + sWhat + "\n" + sScript.sText;
        ++sOut.iCandidates;
        if (!WriteText(sRequest.sScratchPath, sText))
        {
            sError = "cannot write the candidate to " + sRequest.sScratchPath;
            return false;
        }
        sRec = SRecording();
        SResult r = cProver.CheckOne(cGame, sRequest.sScratchPath, sRequest.sScratchPath, sOpt);
        const int iGot = Hundredths(r.dDifficulty);
        if (r.iProblems == 0)
            iProblemsInARow = 0;
        int iNext = -1; // the table's guess, from where this candidate stands against it
        if (r.iProblems > 0)
        {
            // Another layout first (fire on the start, say); a second problem at once says the intensity
            // itself is past what the checker takes (turrets buried under their own volleys).
            sLastWhy = "the checker found a problem";
            if (++iProblemsInARow >= 2)
                iHi = x, iHiReached = -1, iProblemsInARow = 0;
        }
        else if (!r.bSurvivable || !r.bHuman)
        {
            sLastWhy = r.bSurvivable ? "survivable by a machine only" : "not proven survivable";
            iHi = x, iHiReached = -1;
        }
        else if (r.bParkable)
        {
            sLastWhy = "parkable";
            iLo = x, iLoReached = -1;
            iNext = std::max(TableInverse(aiTable, TableAt(aiTable, x) + iWant - iGot), x + kiFull / 10);
        }
        else
        {
            // A turret in the thick of other bullets for long is hard to see, and more bullets crowd it
            // more.
            std::vector<int32_t> aiTrack = TrackBullets(sRec);
            bool bCrowded = false;
            for (const SPoint& p : sScript.asTurrets)
                bCrowded = bCrowded || TurretCrowding(sRec, aiTrack, p.x, p.y) > kdGenMaxCrowding;
            // Alike to a shipped level or another kept apart: another layout, the same intensity.
            std::string sAlike;
            double dAlike = 0.0, dApartAlike = 0.0;
            for (size_t i = 0; i < aadApart.size(); ++i)
            {
                double d = Similarity(r.sFigures.adShape, aadApart[i]);
                if (d > dAlike)
                    dAlike = d, sAlike = asApartNames[i];
                if (i >= sShipped.aadShapes.size())
                    dApartAlike = std::max(dApartAlike, d);
            }
            std::string sMixError;
            int iLoudest = 0;
            if (!bCrowded && dAlike <= kdGenMostAlike && bMix)
            {
                iLoudest = LoudestMoment(cGame, sRequest.sScratchPath, sMixError);
                if (iLoudest < 0)
                {
                    sOut.asNotes.push_back("the mix was not weighed: " + sMixError);
                    bMix = false;
                    iLoudest = 0;
                }
            }
            // The panel's best player must pass now and then; measured last, it takes longest.
            double dBest = 1.0;
            SReaction sReaction;
            if (!bCrowded && dAlike <= kdGenMostAlike && iLoudest < kiGenMixFullScale)
            {
                sReaction = MeasureReaction(sRec);
                dBest = *std::max_element(sReaction.adPassRate, sReaction.adPassRate + kiPanelSize);
            }
            if (bCrowded)
            {
                sLastWhy = "a turret stood among other bullets";
                iHi = x, iHiReached = -1;
            }
            else if (dAlike > kdGenMostAlike)
            {
                char sz[160];
                snprintf(sz, sizeof(sz), "its bullets were %.3f alike to %s", dAlike, sAlike.c_str());
                sLastWhy = sz;
            }
            else if (iLoudest >= kiGenMixFullScale)
            {
                sLastWhy = "its loudest moment reached " + std::to_string(iLoudest) + " of " +
                           std::to_string(kiGenMixFullScale);
                iHi = x, iHiReached = -1;
            }
            else if (dBest < sRequest.dPanelFloor || sReaction.dMean < sRequest.dPanelLow)
            {
                char sz[160];
                snprintf(sz, sizeof(sz), "the panel's best player passed %.2f of its runs, the panel %.2f",
                         dBest, sReaction.dMean);
                sLastWhy = sz;
                iHi = x, iHiReached = -1;
            }
            else if (sReaction.dMean > sRequest.dPanelHigh)
            {
                char sz[160];
                snprintf(sz, sizeof(sz), "the panel passed %.2f of its runs", sReaction.dMean);
                sLastWhy = sz;
                iLo = x, iLoReached = -1;
                iNext = x + kiFull / 10;
            }
            else
            {
                int iGap = std::abs(iGot - iWant);
                if (iBestGap < 0 || iGap < iBestGap)
                {
                    iBestGap = iGap;
                    sOut.sScript = sText;
                    sOut.aiWitness = r.aiWitness;
                    sOut.sProof = r;
                    sOut.sProof.bReaction = true;
                    sOut.sProof.dReaction = sReaction.adPassRate[0];
                    sOut.sProof.sReaction = sReaction;
                    sOut.sProof.dClosest = sReaction.dClosest;
                    sOut.iLoudest = iLoudest;
                    sOut.sAlike = sAlike;
                    sOut.dAlike = dAlike;
                    sOut.dApartAlike = dApartAlike;
                }
                if (iGap <= iStop)
                    break;
                if (iGot < iWant)
                    iLo = x, iLoReached = iGot;
                else
                    iHi = x, iHiReached = iGot;
                iNext = TableInverse(aiTable, TableAt(aiTable, x) + iWant - iGot);
                // Past what the family reaches at either end: a few layouts there, then no more.
                if ((x == 0 && iGot > iWant) || (x == kiMostIntensity && iGot < iWant))
                    if (++iAtEnd >= 3)
                        break;
            }
        }
        sRec = SRecording();
        // The next intensity: between two measured bounds, where their difficulties say; else where the
        // table says, kept within the bounds.
        if (iLo >= iHi)
            x = iLo;
        else if (iLoReached >= 0 && iHiReached > iLoReached)
            x = iLo + (iHi - iLo) * (iWant - iLoReached) / (iHiReached - iLoReached);
        else if (iNext >= 0)
            x = iNext;
        if (x <= iLo && iLo > 0 && iLo < iHi)
            x = iLo + (iHi - iLo + 3) / 4;
        if (x >= iHi && iHi < kiMostIntensity && iLo < iHi)
            x = iHi - (iHi - iLo + 3) / 4;
        x = std::max(std::min(x, iHi), iLo);
    }
    remove(sRequest.sScratchPath.c_str());
    if (iBestGap < 0 || iBestGap > iAccept)
    {
        char sz[256];
        if (iBestGap < 0)
            snprintf(sz, sizeof(sz), "none of %d candidates was proven as asked (the last: %s)",
                     sOut.iCandidates, sLastWhy.c_str());
        else
            snprintf(sz, sizeof(sz),
                     "the nearest of %d candidates reached difficulty %.2f, too far from %.2f",
                     sOut.iCandidates, sOut.sProof.dDifficulty, sRequest.dDifficulty);
        sError = sz;
        return false;
    }
    sOut.sProof.sName.clear(); // the scratch file, gone
    return true;
}
} // namespace zublevel
