// SPDX-License-Identifier: Zlib
/// @file
/// Small string helpers the C++ library lacks.
#ifndef KIVSTRING_H
#define KIVSTRING_H

/// Compares as strcmp does, with ASCII letters in either case equal (command words, names in scripts):
/// negative, 0 or positive. Other bytes compare as they are; neither string may be null.
inline int KivCompareNoCase(const char* szA, const char* szB)
{
    for (;; ++szA, ++szB)
    {
        int a = static_cast<unsigned char>(*szA), b = static_cast<unsigned char>(*szB);
        if (a >= 'A' && a <= 'Z')
            a += 'a' - 'A';
        if (b >= 'A' && b <= 'Z')
            b += 'a' - 'A';
        if (a != b || a == 0)
            return a - b;
    }
}

#endif
