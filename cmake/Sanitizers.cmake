# QV_SANITIZE=ON builds everything with address and undefined-behaviour
# sanitizers; the test script runs the whole suite once that way.
option(QV_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
# QV_SANITIZE_THREAD=ON builds with ThreadSanitizer instead, for the parts
# that run threads (the login module and its tests: use it with
# QV_CORE_ONLY=ON).
option(QV_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(QV_SANITIZE AND QV_SANITIZE_THREAD)
    message(FATAL_ERROR "QV_SANITIZE and QV_SANITIZE_THREAD cannot be combined")
endif()
if(QV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(QV_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
