// Building this crate runs the dump; it holds nothing else.
lexdump::dump!();
