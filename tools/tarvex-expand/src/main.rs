//! `tarvex-expand`: the command-line expander. Everything it does is in
//! the C++ sources beside this file; this `main` hands over the arguments.

use std::ffi::{c_char, c_int, CString};

extern "C" {
    fn tarvex_expand_main(argc: c_int, argv: *mut *mut c_char) -> c_int;
}

/// The program's arguments as C strings. An argument with a NUL byte cannot
/// name a file, so it is refused before the tool runs.
fn c_args() -> Result<Vec<CString>, String> {
    std::env::args_os()
        .map(|arg| {
            #[cfg(unix)]
            let bytes = {
                use std::os::unix::ffi::OsStringExt;
                arg.into_vec()
            };
            #[cfg(not(unix))]
            let bytes = arg.to_string_lossy().into_owned().into_bytes();
            CString::new(bytes).map_err(|_| "an argument contains a NUL byte".to_string())
        })
        .collect()
}

fn main() {
    let args = match c_args() {
        Ok(args) => args,
        Err(e) => {
            eprintln!("tarvex-expand: {e}");
            std::process::exit(2);
        }
    };
    let mut argv: Vec<*mut c_char> = args.iter().map(|a| a.as_ptr() as *mut c_char).collect();
    argv.push(std::ptr::null_mut());
    let argc = c_int::try_from(args.len()).unwrap_or(c_int::MAX);
    // SAFETY: `argv` holds `argc` valid NUL-terminated strings, then a null
    // pointer, all alive until the call returns; the C++ side neither keeps
    // nor writes through them, and lets no exception out.
    let status = unsafe { tarvex_expand_main(argc, argv.as_mut_ptr()) };
    std::process::exit(status);
}
