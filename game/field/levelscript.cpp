// SPDX-License-Identifier: Zlib
// The level script's grammar: see levelscript.h.
#include "levelscript.h"
#include <kiv/kivstring.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const struct
{
    const char* szWord;
    int iArguments;
    const char* szUsage;
} kasCommands[] = {
    {"reverse", 3, "reverse NAME X Y"},
    {"timer", 5, "timer NAME X Y SPEED TRIGGERS"},
    {"turret", 5, "turret NAME X Y SPEED BARRELS"},
    {"link", 2, "link FROM TO"},
};

// The reader takes a line at most this long at once; the rest of a longer line comes as lines of its own.
const size_t kiChunk = 1023;

// Keeps the reports in order, and stops them after LEVEL_MAX_REPORTS, so that a file of junk cannot
// raise a box per line. The checks keep the places in source/level they have always been reported
// from, so that the game's log lines read as they did.
class CReports
{
  public:
    explicit CReports(SLevelScript& rsScript) : mrsScript(rsScript) {}
    bool SkipRest() const { return mbSkipRest; }

    void Add(int iLine, const char* szCondition, int iSourceLine, const std::string& sMessage)
    {
        if (mbSkipRest)
            return;
        size_t iBefore = mrsScript.asStatements.size();
        if (miReports >= LEVEL_MAX_REPORTS)
        {
            mbSkipRest = true;
            mrsScript.asReports.push_back({iLine, iBefore, "iReports < LEVEL_MAX_REPORTS", iSourceLine,
                                           "Too many problems in level file, the rest of it is skipped"});
            return;
        }
        ++miReports;
        mrsScript.asReports.push_back({iLine, iBefore, szCondition, iSourceLine, sMessage});
    }

  private:
    SLevelScript& mrsScript;
    int miReports = 0;
    bool mbSkipRest = false;
};

double ReadNumber(const std::string& sWord, int iLine, CReports& rcReports)
{
    SLevelNumber s = ReadLevelNumber(sWord.c_str());
    if (s.eStatus == ELN_NotFinite)
        rcReports.Add(iLine, "bFinite", 130, "Number in level file is not finite");
    else if (s.eStatus == ELN_OutOfRange)
        rcReports.Add(iLine, "bInRange", 134, "Number in level file is out of range");
    return s.dValue;
}

// Every barrel is a line, and a bullet in every volley that lives for hundreds of steps: the level's
// barrels are capped where memory and step time would run away, far above any pattern a player could
// tell apart: the shipped levels use a small part of it.
int ReadBarrels(const std::string& sWord, int iLine, int& riTotal, CReports& rcReports)
{
    double dBarrels = ReadNumber(sWord, iLine, rcReports);
    if (dBarrels < 0.0)
    {
        rcReports.Add(iLine, "dBarrels >= 0.0", 144, "Negative barrel count in level file");
        return 0;
    }
    bool bFits = dBarrels <= LEVEL_MAX_BARRELS - riTotal;
    if (!bFits)
        rcReports.Add(iLine, "bFits", 148, "Barrel count too large in level file");
    int iBarrels = bFits ? static_cast<int>(dBarrels) : LEVEL_MAX_BARRELS - riTotal;
    riTotal += iBarrels;
    return iBarrels;
}

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The file's physical lines, as far as a level file may go; a byte-order mark some editors write is
// not part of the first line.
void SplitLines(const std::string& sData, std::vector<SLevelLine>& asLines)
{
    size_t iEnd = std::min(sData.size(), static_cast<size_t>(LEVEL_MAX_FILE_BYTES));
    for (size_t i = 0; i < iEnd;)
    {
        size_t j = sData.find('\n', i);
        j = j == std::string::npos || j >= iEnd ? iEnd : j + 1;
        asLines.push_back({sData.substr(i, j - i), {}});
        i = j;
    }
    if (!asLines.empty() && asLines[0].sText.compare(0, 3, "\xEF\xBB\xBF") == 0)
        asLines[0].sText.erase(0, 3);
    for (SLevelLine& s : asLines)
        s.asWords = LevelWords(s.sText);
}
} // namespace

ELevelCommand LevelCommandOf(const char* szWord)
{
    for (int i = 0; i < ELC_Unknown; ++i)
        if (KivCompareNoCase(szWord, kasCommands[i].szWord) == 0)
            return static_cast<ELevelCommand>(i);
    return ELC_Unknown;
}

const char* LevelCommandWord(ELevelCommand eCommand)
{
    return kasCommands[eCommand].szWord;
}

int LevelCommandArguments(ELevelCommand eCommand)
{
    return kasCommands[eCommand].iArguments;
}

const char* LevelCommandUsage(ELevelCommand eCommand)
{
    return kasCommands[eCommand].szUsage;
}

std::vector<std::string> LevelWords(const std::string& sText, size_t iMaxWords)
{
    std::vector<std::string> asWords;
    for (size_t i = 0; i < sText.size() && asWords.size() < iMaxWords;)
    {
        if (IsSeparator(sText[i]))
        {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < sText.size() && !IsSeparator(sText[j]))
            ++j;
        asWords.push_back(sText.substr(i, j - i));
        i = j;
    }
    return asWords;
}

size_t LevelNumberLength(const char* szToken)
{
    const char* p = szToken;
    if (*p == '+' || *p == '-')
        ++p;
    size_t iDigits = 0;
    while (*p >= '0' && *p <= '9')
        ++p, ++iDigits;
    if (*p == '.')
    {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p, ++iDigits;
    }
    if (iDigits == 0)
        return 0;
    // An exponent counts only with a digit in it: "2e" reads 2.
    if (*p == 'e' || *p == 'E')
    {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9')
        {
            while (*q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    return static_cast<size_t>(p - szToken);
}

SLevelNumber ReadLevelNumber(const char* szWord)
{
    char szNumber[1024];
    size_t iLength = LevelNumberLength(szWord);
    if (iLength == 0)
        return {ELN_None, 0, 0.0, 0.0};
    size_t iCopy = std::min(iLength, sizeof(szNumber) - 1);
    memcpy(szNumber, szWord, iCopy);
    szNumber[iCopy] = 0;
    double dValue = strtod(szNumber, nullptr);
    // An object there would turn to infinity, and a bullet there could never leave the field.
    if (!std::isfinite(dValue) || !std::isfinite(static_cast<float>(dValue)))
        return {ELN_NotFinite, iLength, 0.0, dValue};
    if (std::fabs(dValue) > LEVEL_MAX_MAGNITUDE)
        return {ELN_OutOfRange, iLength, 0.0, dValue};
    return {ELN_Read, iLength, dValue, dValue};
}

SLevelScript ParseLevelScript(const char* szFileName)
{
    SLevelScript sScript;
    CReports cReports(sScript);
    FILE* fh = OpenLevelFile(szFileName, sScript.eOpen);
    if (sScript.eOpen == ELO_TooLarge)
    {
        cReports.Add(0, "eOpen != ELO_TooLarge", 179, "Level file is too large");
        return sScript;
    }
    if (!fh)
    {
        cReports.Add(0, "fhScript != 0", 182, "Failed to open script file for level");
        return sScript;
    }
    // One byte past the limit tells a file that grew while it was read.
    std::string sData;
    for (int c; sData.size() <= static_cast<size_t>(LEVEL_MAX_FILE_BYTES) && (c = getc(fh)) != EOF;)
        sData += static_cast<char>(c);
    fclose(fh);
    SplitLines(sData, sScript.asLines);

    std::vector<std::string> asNames; // of the objects so far, for the links
    auto Defined = [&](const std::string& sName)
    {
        for (const std::string& s : asNames)
            if (KivCompareNoCase(s.c_str(), sName.c_str()) == 0)
                return true;
        return false;
    };
    int iTotalBarrels = 0;
    long iBytes = 0;
    int iLine = 1;
    bool bLineEnded = false;
    for (size_t iAt = 0; !cReports.SkipRest() && iAt < sData.size();)
    {
        // One line as fgets reads it, at most kiChunk characters up to and with the line end.
        size_t iLength = std::min(sData.find('\n', iAt), sData.size() - 1) + 1 - iAt;
        iLength = std::min(iLength, kiChunk);
        std::string sChunk = sData.substr(iAt, iLength);
        iAt += iLength;
        if (bLineEnded)
            ++iLine;
        bLineEnded = sChunk.back() == '\n';
        // A file that grows while it is read is cut where a level file must end.
        iBytes += static_cast<long>(iLength);
        if (iBytes > LEVEL_MAX_FILE_BYTES)
        {
            cReports.Add(iLine, "iBytes <= LEVEL_MAX_FILE_BYTES", 206, "Level file is too large");
            break;
        }
        const char* szText = sChunk.c_str();
        if (iBytes == static_cast<long>(iLength) && strncmp(szText, "\xEF\xBB\xBF", 3) == 0)
            szText += 3;
        if (szText[0] == '#')
            continue;
        // Command and up to five arguments, up to a zero byte; anything after them is ignored.
        std::vector<std::string> asWords = LevelWords(szText, 6);
        if (asWords.empty())
            continue;
        ELevelCommand eCommand = LevelCommandOf(asWords[0].c_str());
        if (eCommand == ELC_Unknown)
        {
            cReports.Add(iLine, "0", 238, "Unknown command in level file");
            continue;
        }
        // A line short of arguments is reported and skipped rather than read past its end.
        if (static_cast<int>(asWords.size()) - 1 < LevelCommandArguments(eCommand))
        {
            char szMessage[64];
            snprintf(szMessage, sizeof(szMessage), "Missing arguments for %s in level file",
                     LevelCommandWord(eCommand));
            cReports.Add(iLine, "iNumArguments >= iNeeded", 253, szMessage);
            continue;
        }

        SLevelStatement s;
        s.iLine = iLine;
        s.eCommand = eCommand;
        s.sName = asWords[1];
        if (eCommand == ELC_Link)
        {
            bool bFrom = Defined(asWords[1]);
            if (!bFrom)
                cReports.Add(iLine, "psFrom", 260, "Failed to from FROM link for turret");
            bool bTo = Defined(asWords[2]);
            if (!bTo)
                cReports.Add(iLine, "psTo", 262, "Failed to from TO link for turret");
            if (bFrom && bTo)
            {
                s.sTo = asWords[2];
                sScript.asStatements.push_back(s);
            }
            continue;
        }
        s.fX = static_cast<float>(ReadNumber(asWords[2], iLine, cReports));
        s.fY = static_cast<float>(ReadNumber(asWords[3], iLine, cReports));
        if (eCommand != ELC_Reverse)
            s.fSpeed = static_cast<float>(ReadNumber(asWords[4], iLine, cReports));
        if (eCommand == ELC_Timer)
            s.sTriggers = asWords[5];
        else if (eCommand == ELC_Turret)
            s.iBarrels = ReadBarrels(asWords[5], iLine, iTotalBarrels, cReports);
        sScript.asStatements.push_back(s);
        asNames.push_back(s.sName);
    }
    return sScript;
}
