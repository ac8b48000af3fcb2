// The program file's version record, in an ELF note that any copy of the
// file carries (see diag/version_record.h for its layout). Linked into the
// program only, never into a library: a file without it has no version.
#define MI_TEXT(x) #x
#define MI_NUMBER(x) MI_TEXT(x)

// clang-format off
asm(".pushsection .note.mi.version,\"a\",%note\n"
    ".balign 4\n"
    ".long 12\n"           // name size, "FileVersion" and its zero
    ".long 52\n"           // record size
    ".long 1\n"            // note type
    ".asciz \"FileVersion\"\n"
    ".balign 4\n"
    ".long 0xFEEF04BD\n"   // signature
    ".long 0x00010000\n"   // record layout version
    ".long (" MI_NUMBER(MI_VERSION_MAJOR) " << 16) | " MI_NUMBER(MI_VERSION_MINOR) "\n"
    ".long (" MI_NUMBER(MI_VERSION_RELEASE) " << 16) | " MI_NUMBER(MI_VERSION_BUILD) "\n"
    ".long (" MI_NUMBER(MI_VERSION_MAJOR) " << 16) | " MI_NUMBER(MI_VERSION_MINOR) "\n"
    ".long (" MI_NUMBER(MI_VERSION_RELEASE) " << 16) | " MI_NUMBER(MI_VERSION_BUILD) "\n"
    ".long 0x3F, 0, 0, 1, 0, 0, 0\n"  // flags mask, flags, system, type (program), subtype, date
    ".popsection\n");
// clang-format on
