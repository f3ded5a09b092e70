# Writes OUT: the image viewer's source IN with one fault planted, the
# unlock of the picture it lets go left out. Fails when the line is gone, so
# that the planted copy cannot silently become a faultless one.
file(READ ${IN} source)
set(unlock "  host::REALUnlockObject(data->image);\n")
string(FIND "${source}" "${unlock}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${IN} no longer has the line the planted fault removes")
endif()
string(REPLACE "${unlock}" "" planted "${source}")
file(WRITE ${OUT} "${planted}")
