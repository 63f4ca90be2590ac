unit Nested;

{$MODE OBJFPC}

interface

{ Free Pascal lets { comments } nest in its own modes. }
const
  Level = 2;

implementation

end.
