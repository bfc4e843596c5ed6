# QV_SANITIZE=ON builds everything with address and undefined-behaviour
# sanitizers; the test script runs the whole suite once that way.
option(QV_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(QV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
