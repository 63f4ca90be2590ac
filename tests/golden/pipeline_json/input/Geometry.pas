unit Geometry;

interface

type
  {* A direction. }
  TVector = record X, Y: Double; end;

{* Length of @see(V, the vector) @param V the vector }
function Norm(const V: TVector): Double;

implementation
end.
