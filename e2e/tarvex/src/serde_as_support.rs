//! What the annotations of `#[serde_as]` name: the `As` adapter that serde's
//! `with` calls, the `Same` placeholder type, the two conversion traits, and
//! a handful of conversions for the end-to-end tests.
//!
//! A field `#[serde_as(as = "Vec<DisplayFromStr>")] ids: Vec<u32>` becomes
//! `#[serde(with = "::tarvex::As::<Vec<DisplayFromStr>>")]`, so serde calls
//! `As::<Vec<DisplayFromStr>>::serialize(&self.ids, serializer)` and
//! `As::<Vec<DisplayFromStr>>::deserialize(deserializer)`. Those look up the
//! conversion `Vec<DisplayFromStr>: SerializeAs<Vec<u32>>`, which the
//! adapters below build element by element.

use std::borrow::Cow;
use std::collections::{BTreeMap, HashMap};
use std::fmt;
use std::hash::{BuildHasher, Hash};
use std::marker::PhantomData;
use std::str::FromStr;

use serde::de::{self, Deserialize, Deserializer, MapAccess, SeqAccess, Visitor};
use serde::ser::{Serialize, SerializeMap, SerializeSeq, SerializeTuple, Serializer};

/// Serializes a `T` the way the implementing type says.
pub trait SerializeAs<T: ?Sized> {
    fn serialize_as<S: Serializer>(source: &T, serializer: S) -> Result<S::Ok, S::Error>;
}

/// Deserializes a `T` the way the implementing type says.
pub trait DeserializeAs<'de, T>: Sized {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<T, D::Error>;
}

/// The module-like type that serde's `with` calls: `As::<C>::serialize` and
/// `As::<C>::deserialize` run the conversion `C`.
pub struct As<C: ?Sized>(PhantomData<C>);

impl<C: ?Sized> As<C> {
    pub fn serialize<S, T>(value: &T, serializer: S) -> Result<S::Ok, S::Error>
    where
        S: Serializer,
        T: ?Sized,
        C: SerializeAs<T>,
    {
        C::serialize_as(value, serializer)
    }

    pub fn deserialize<'de, D, T>(deserializer: D) -> Result<T, D::Error>
    where
        D: Deserializer<'de>,
        C: DeserializeAs<'de, T>,
    {
        C::deserialize_as(deserializer)
    }
}

/// The conversion that leaves a value to its own `Serialize` and
/// `Deserialize`; each `_` in a conversion type becomes `Same`.
pub struct Same;

impl<T: Serialize + ?Sized> SerializeAs<T> for Same {
    fn serialize_as<S: Serializer>(source: &T, serializer: S) -> Result<S::Ok, S::Error> {
        source.serialize(serializer)
    }
}

impl<'de, T: Deserialize<'de>> DeserializeAs<'de, T> for Same {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<T, D::Error> {
        T::deserialize(deserializer)
    }
}

/// A `&T` that serializes through the conversion `C`.
struct SerializeWith<'a, T: ?Sized, C: ?Sized> {
    value: &'a T,
    conversion: PhantomData<C>,
}

impl<'a, T: ?Sized, C: ?Sized> SerializeWith<'a, T, C> {
    fn new(value: &'a T) -> Self {
        SerializeWith { value, conversion: PhantomData }
    }
}

impl<'a, T: ?Sized, C: SerializeAs<T> + ?Sized> Serialize for SerializeWith<'a, T, C> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        C::serialize_as(self.value, serializer)
    }
}

/// A `T` deserialized through the conversion `C`.
struct DeserializeWith<T, C> {
    value: T,
    conversion: PhantomData<C>,
}

impl<'de, T, C: DeserializeAs<'de, T>> Deserialize<'de> for DeserializeWith<T, C> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        Ok(DeserializeWith { value: C::deserialize_as(deserializer)?, conversion: PhantomData })
    }
}

// Sequences: each element through the element conversion.

impl<T, C: SerializeAs<T>> SerializeAs<Vec<T>> for Vec<C> {
    fn serialize_as<S: Serializer>(source: &Vec<T>, serializer: S) -> Result<S::Ok, S::Error> {
        let mut seq = serializer.serialize_seq(Some(source.len()))?;
        for item in source {
            seq.serialize_element(&SerializeWith::<T, C>::new(item))?;
        }
        seq.end()
    }
}

impl<'de, T, C: DeserializeAs<'de, T>> DeserializeAs<'de, Vec<T>> for Vec<C> {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Vec<T>, D::Error> {
        let items = Vec::<DeserializeWith<T, C>>::deserialize(deserializer)?;
        Ok(items.into_iter().map(|item| item.value).collect())
    }
}

// Options: the value inside through the inner conversion.

impl<T, C: SerializeAs<T>> SerializeAs<Option<T>> for Option<C> {
    fn serialize_as<S: Serializer>(source: &Option<T>, serializer: S) -> Result<S::Ok, S::Error> {
        match source {
            Some(value) => serializer.serialize_some(&SerializeWith::<T, C>::new(value)),
            None => serializer.serialize_none(),
        }
    }
}

impl<'de, T, C: DeserializeAs<'de, T>> DeserializeAs<'de, Option<T>> for Option<C> {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Option<T>, D::Error> {
        let value = Option::<DeserializeWith<T, C>>::deserialize(deserializer)?;
        Ok(value.map(|v| v.value))
    }
}

// Tuples of one to four elements, each element through its own conversion.

macro_rules! tuple_conversions {
    ($len:literal => $(($t:ident, $c:ident, $i:tt)),+) => {
        impl<$($t, $c: SerializeAs<$t>),+> SerializeAs<($($t,)+)> for ($($c,)+) {
            fn serialize_as<S: Serializer>(
                source: &($($t,)+),
                serializer: S,
            ) -> Result<S::Ok, S::Error> {
                let mut tuple = serializer.serialize_tuple($len)?;
                $(tuple.serialize_element(&SerializeWith::<$t, $c>::new(&source.$i))?;)+
                tuple.end()
            }
        }

        impl<'de, $($t, $c: DeserializeAs<'de, $t>),+> DeserializeAs<'de, ($($t,)+)>
            for ($($c,)+)
        {
            fn deserialize_as<D: Deserializer<'de>>(
                deserializer: D,
            ) -> Result<($($t,)+), D::Error> {
                let items = <($(DeserializeWith<$t, $c>,)+)>::deserialize(deserializer)?;
                Ok(($(items.$i.value,)+))
            }
        }
    };
}

tuple_conversions!(1 => (T0, C0, 0));
tuple_conversions!(2 => (T0, C0, 0), (T1, C1, 1));
tuple_conversions!(3 => (T0, C0, 0), (T1, C1, 1), (T2, C2, 2));
tuple_conversions!(4 => (T0, C0, 0), (T1, C1, 1), (T2, C2, 2), (T3, C3, 3));

// Arrays: each element through the element conversion; written as a tuple
// of `N` elements, as serde writes arrays.

impl<T, C: SerializeAs<T>, const N: usize> SerializeAs<[T; N]> for [C; N] {
    fn serialize_as<S: Serializer>(source: &[T; N], serializer: S) -> Result<S::Ok, S::Error> {
        let mut tuple = serializer.serialize_tuple(N)?;
        for item in source {
            tuple.serialize_element(&SerializeWith::<T, C>::new(item))?;
        }
        tuple.end()
    }
}

/// Reads exactly `N` elements, each through the conversion `C`.
struct ArrayVisitor<T, C, const N: usize>(PhantomData<(T, C)>);

impl<'de, T, C: DeserializeAs<'de, T>, const N: usize> Visitor<'de> for ArrayVisitor<T, C, N> {
    type Value = [T; N];

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "an array of length {}", N)
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<[T; N], A::Error> {
        let mut items = Vec::with_capacity(N);
        while items.len() < N {
            match seq.next_element::<DeserializeWith<T, C>>()? {
                Some(item) => items.push(item.value),
                None => return Err(de::Error::invalid_length(items.len(), &self)),
            }
        }
        // Exactly `N` were read, so the conversion cannot fail.
        items.try_into().map_err(|_| de::Error::invalid_length(N, &self))
    }
}

impl<'de, T, C: DeserializeAs<'de, T>, const N: usize> DeserializeAs<'de, [T; N]> for [C; N] {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<[T; N], D::Error> {
        deserializer.deserialize_tuple(N, ArrayVisitor::<T, C, N>(PhantomData))
    }
}

// Maps: keys and values through their own conversions.

/// Reads map entries, each key and value through its conversion, into `M`.
struct MapVisitor<M, K, V, KC, VC> {
    marker: PhantomData<(M, K, V, KC, VC)>,
    insert: fn(&mut M, K, V),
    make: fn(usize) -> M,
}

impl<'de, M, K, V, KC, VC> Visitor<'de> for MapVisitor<M, K, V, KC, VC>
where
    KC: DeserializeAs<'de, K>,
    VC: DeserializeAs<'de, V>,
{
    type Value = M;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a map")
    }

    fn visit_map<A: MapAccess<'de>>(self, mut access: A) -> Result<M, A::Error> {
        let mut map = (self.make)(access.size_hint().unwrap_or(0));
        while let Some((key, value)) =
            access.next_entry::<DeserializeWith<K, KC>, DeserializeWith<V, VC>>()?
        {
            (self.insert)(&mut map, key.value, value.value);
        }
        Ok(map)
    }
}

fn serialize_entries<'a, S, K, V, KC, VC, I>(
    entries: I,
    len: usize,
    serializer: S,
) -> Result<S::Ok, S::Error>
where
    S: Serializer,
    K: 'a,
    V: 'a,
    KC: SerializeAs<K>,
    VC: SerializeAs<V>,
    I: Iterator<Item = (&'a K, &'a V)>,
{
    let mut map = serializer.serialize_map(Some(len))?;
    for (key, value) in entries {
        map.serialize_entry(&SerializeWith::<K, KC>::new(key), &SerializeWith::<V, VC>::new(value))?;
    }
    map.end()
}

impl<K, V, KC: SerializeAs<K>, VC: SerializeAs<V>> SerializeAs<BTreeMap<K, V>> for BTreeMap<KC, VC> {
    fn serialize_as<S: Serializer>(source: &BTreeMap<K, V>, serializer: S) -> Result<S::Ok, S::Error> {
        serialize_entries::<S, K, V, KC, VC, _>(source.iter(), source.len(), serializer)
    }
}

impl<'de, K: Ord, V, KC, VC> DeserializeAs<'de, BTreeMap<K, V>> for BTreeMap<KC, VC>
where
    KC: DeserializeAs<'de, K>,
    VC: DeserializeAs<'de, V>,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<BTreeMap<K, V>, D::Error> {
        deserializer.deserialize_map(MapVisitor::<BTreeMap<K, V>, K, V, KC, VC> {
            marker: PhantomData,
            insert: |map, k, v| {
                map.insert(k, v);
            },
            make: |_| BTreeMap::new(),
        })
    }
}

impl<K, V, H, KC: SerializeAs<K>, VC: SerializeAs<V>> SerializeAs<HashMap<K, V, H>>
    for HashMap<KC, VC, H>
{
    fn serialize_as<S: Serializer>(source: &HashMap<K, V, H>, serializer: S) -> Result<S::Ok, S::Error> {
        serialize_entries::<S, K, V, KC, VC, _>(source.iter(), source.len(), serializer)
    }
}

impl<'de, K, V, H, KC, VC> DeserializeAs<'de, HashMap<K, V, H>> for HashMap<KC, VC, H>
where
    K: Eq + Hash,
    H: BuildHasher + Default,
    KC: DeserializeAs<'de, K>,
    VC: DeserializeAs<'de, V>,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<HashMap<K, V, H>, D::Error> {
        deserializer.deserialize_map(MapVisitor::<HashMap<K, V, H>, K, V, KC, VC> {
            marker: PhantomData,
            insert: |map, k, v| {
                map.insert(k, v);
            },
            make: |n| HashMap::with_capacity_and_hasher(n, H::default()),
        })
    }
}

// Conversions of single values.

/// Writes a value as its `Display` text and reads it back with `FromStr`:
/// `7u32` is `"7"`.
pub struct DisplayFromStr;

impl<T: fmt::Display + ?Sized> SerializeAs<T> for DisplayFromStr {
    fn serialize_as<S: Serializer>(source: &T, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.collect_str(source)
    }
}

/// Reads a string, owned or borrowed, and parses it.
struct FromStrVisitor<T>(PhantomData<T>);

impl<'de, T> Visitor<'de> for FromStrVisitor<T>
where
    T: FromStr,
    T::Err: fmt::Display,
{
    type Value = T;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a string")
    }

    fn visit_str<E: de::Error>(self, text: &str) -> Result<T, E> {
        text.parse().map_err(E::custom)
    }
}

impl<'de, T> DeserializeAs<'de, T> for DisplayFromStr
where
    T: FromStr,
    T::Err: fmt::Display,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<T, D::Error> {
        deserializer.deserialize_str(FromStrVisitor(PhantomData))
    }
}

/// A `Cow<str>` that borrows from the input whenever the input lets it: a
/// JSON string without escapes comes back as `Cow::Borrowed`. Needs
/// `#[serde(borrow)]`, which `#[serde_as]` adds by itself.
pub struct BorrowCow;

impl<'a> SerializeAs<Cow<'a, str>> for BorrowCow {
    fn serialize_as<S: Serializer>(source: &Cow<'a, str>, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(source)
    }
}

/// Keeps a borrowed string borrowed; copies only what it must.
struct CowStrVisitor;

impl<'de> Visitor<'de> for CowStrVisitor {
    type Value = Cow<'de, str>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a string")
    }

    fn visit_borrowed_str<E: de::Error>(self, text: &'de str) -> Result<Self::Value, E> {
        Ok(Cow::Borrowed(text))
    }

    fn visit_str<E: de::Error>(self, text: &str) -> Result<Self::Value, E> {
        Ok(Cow::Owned(text.to_owned()))
    }

    fn visit_string<E: de::Error>(self, text: String) -> Result<Self::Value, E> {
        Ok(Cow::Owned(text))
    }
}

impl<'de: 'a, 'a> DeserializeAs<'de, Cow<'a, str>> for BorrowCow {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Cow<'a, str>, D::Error> {
        deserializer.deserialize_str(CowStrVisitor)
    }
}

/// An `Option<T>` written as a string: `None` is `""`, `Some(v)` the
/// `Display` text of `v`; reading parses a non-empty string with `FromStr`.
pub struct NoneAsEmptyString;

impl<T: fmt::Display> SerializeAs<Option<T>> for NoneAsEmptyString {
    fn serialize_as<S: Serializer>(source: &Option<T>, serializer: S) -> Result<S::Ok, S::Error> {
        match source {
            Some(value) => serializer.collect_str(value),
            None => serializer.serialize_str(""),
        }
    }
}

/// Reads a string: empty is `None`, anything else is parsed.
struct EmptyAsNoneVisitor<T>(PhantomData<T>);

impl<'de, T> Visitor<'de> for EmptyAsNoneVisitor<T>
where
    T: FromStr,
    T::Err: fmt::Display,
{
    type Value = Option<T>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a string, empty for none")
    }

    fn visit_str<E: de::Error>(self, text: &str) -> Result<Option<T>, E> {
        if text.is_empty() {
            return Ok(None);
        }
        text.parse().map(Some).map_err(E::custom)
    }
}

impl<'de, T> DeserializeAs<'de, Option<T>> for NoneAsEmptyString
where
    T: FromStr,
    T::Err: fmt::Display,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Option<T>, D::Error> {
        deserializer.deserialize_str(EmptyAsNoneVisitor(PhantomData))
    }
}
