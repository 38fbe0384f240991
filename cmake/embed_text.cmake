# Turns a text file into a C++ source defining `quillmar::embeddedSkillText`.
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE "${OUTPUT}" "#include <string_view>\nnamespace quillmar {\nstatic const char skillBytes[] = {${bytes}0x00};\nconst std::string_view embeddedSkillText(skillBytes, sizeof(skillBytes) - 1);\n}\n")
