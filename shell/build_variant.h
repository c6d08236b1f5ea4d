// The build switch: `nitro` is built with it off, `boostlegacy` with it on. The build system
// defines NITRO_LEGACY_BUILD; nothing is decided at run time.
#pragma once

#if !defined(NITRO_LEGACY_BUILD)
#error "the build defines NITRO_LEGACY_BUILD as 0 (nitro) or 1 (boostlegacy)"
#endif

inline constexpr bool legacyBuild = NITRO_LEGACY_BUILD != 0;
